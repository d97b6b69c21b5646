// An encoding template read once, when its entry is made, into the steps
// that the encoder carries out for every line: runs of fixed bytes (the hex
// pairs, with the characters between them skipped) and operand fields.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tolvar {

struct EncodingStep {
  enum class Kind : std::uint8_t { fixed, field, skip };
  Kind kind = Kind::fixed;
  char marker = 0;          // field: "#", "$", "%", "^", "+", ">", "<" or "&"
  std::uint8_t first = 0;   // fixed: bytes [first, first + count) of EncodingSteps::bytes
  std::uint8_t count = 0;
};

struct EncodingSteps {
  // A template of 15 characters holds at most 8 hex pairs and 15 steps.
  static constexpr std::size_t max_bytes = 8;
  static constexpr std::size_t max_steps = 15;
  std::uint8_t step_count = 0;
  std::array<std::uint8_t, max_bytes> bytes{};
  std::array<EncodingStep, max_steps> steps{};
};

// The template rule: a hex digit starts a pair (two characters, whatever
// the second is), "#", "$", "%" and "^" take the next operand into a field,
// in a file that declares the extended alphabet "+" takes it into a signed
// byte field, ">" and "<" into a word of a fixed byte order, "&" into a
// 24-bit field, and "~" takes it and places nothing (so that a digit fixed in
// the pattern can be stepped over), and every other character is skipped. At most 15 characters are
// read, as many as an entry keeps.
EncodingSteps compile_encoding(std::string_view encoding, bool extended);

// How many bytes the template places: its fixed bytes, and 2 for each "$"
// and "%" field, 1 for each other field but "~", which places none.
std::size_t placed_bytes(const EncodingSteps& steps);

}  // namespace tolvar
