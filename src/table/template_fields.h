// An encoding template cut into the fields the template interpreter reads,
// in its order: a hex pair (or a lone last digit) is a fixed byte; "#",
// "$", "%" and "^" take the next operand and place 1 or 2 bytes; in a file
// that declares the extended alphabet "+" takes one and places it as a
// signed byte (-128..127), ">" and "<" take one and place a word high or
// low byte first whatever the run's byte order, "&" takes one and places
// 24 bits (low byte first, high byte first in a big-endian run), and "~"
// takes one and places nothing; every other character is skipped. The table tools read templates through
// this; a unit test holds it to what emit_encoding places.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tolvar {

// The characters of the extended alphabet.
inline constexpr char skip_marker = '~';
inline constexpr char signed_byte_marker = '+';
// Words placed in one byte order whatever the run's: ">" high byte first,
// "<" low byte first.
inline constexpr char high_first_word_marker = '>';
inline constexpr char low_first_word_marker = '<';
// A 24-bit field, in the run's byte order.
inline constexpr char long_marker = '&';

// Bytes an operand field of `marker` places: 3 for "&", 2 for the word
// markers, 1 for the byte markers.
inline int operand_field_bytes(char marker) {
  if (marker == long_marker) return 3;
  return marker == '$' || marker == '%' || marker == high_first_word_marker || marker == low_first_word_marker ? 2 : 1;
}

// True for a character that takes an operand into a field that places
// bytes: "#", "$", "%", "^", and "+", ">", "<" and "&" in a file that
// declares the extended alphabet.
inline bool is_field_marker(char c, bool extended) {
  return c == '#' || c == '$' || c == '%' || c == '^' ||
         (extended && (c == signed_byte_marker || c == high_first_word_marker || c == low_first_word_marker ||
                       c == long_marker));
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
  // Bytes placed: 3 for "&", 2 for "$", "%", ">" and "<", 1 for the other operand markers and
  // fixed bytes, 0 for "~" and skipped characters.
  int bytes(std::string_view encoding) const;
};

std::vector<TemplateField> template_fields(std::string_view encoding, bool extended);

}  // namespace tolvar
