// An encoding template cut into the fields the template interpreter reads,
// in its order: a hex pair (or a lone last digit) is a fixed byte; "#",
// "$", "%" and "^" take the next operand and place 1 or 2 bytes; in a file
// that declares the extended alphabet "+" takes one and places it as a
// signed byte (-128..127), and "~" takes one and places nothing; every
// other character is skipped. The table tools read templates through
// this; a unit test holds it to what emit_encoding places.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tolvar {

// The characters of the extended alphabet.
inline constexpr char skip_marker = '~';
inline constexpr char signed_byte_marker = '+';

// True for a character that takes an operand into a field that places
// bytes: "#", "$", "%", "^", and "+" in a file that declares the extended
// alphabet.
inline bool is_field_marker(char c, bool extended) {
  return c == '#' || c == '$' || c == '%' || c == '^' || (extended && c == signed_byte_marker);
}

struct TemplateField {
  enum class Kind { pair, lone_digit, operand, skip_operand, skipped };
  Kind kind;
  std::size_t at;      // index of its first character in the template
  std::size_t length;  // 2 for a pair, else 1

  bool takes_operand() const { return kind == Kind::operand || kind == Kind::skip_operand; }
  bool is_signed_byte(std::string_view encoding) const {
    return kind == Kind::operand && encoding[at] == signed_byte_marker;
  }
  // Bytes placed: 2 for "$" and "%", 1 for the other operand markers and
  // fixed bytes, 0 for "~" and skipped characters.
  int bytes(std::string_view encoding) const;
};

std::vector<TemplateField> template_fields(std::string_view encoding, bool extended);

}  // namespace tolvar
