// Numeric literals ("200", "-5", "$FF", "1A") and the hex pairs of encoding
// templates. Digits are "0123456789ABCDEF" in both bases: in a decimal
// literal "A".."F" still count 10..15.
#pragma once

#include <cstdint>
#include <string_view>

#include "edition.h"

namespace tolvar {

class Diagnostics;

// Index of c in "0123456789ABCDEF", or -1.
inline int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// True for an operand written "$(" ... ")" in an edition that has
// constant expressions.
inline bool starts_expression(std::string_view text) {
  return edition::has_expressions && text.size() >= 2 && text[0] == '$' && text[1] == '(';
}

// The value of a literal, computed in 32 bits with wrap-around; values
// outside -32767..65535 and characters outside the digit table end the run
// with "Numeric literal too long".
edition::Literal parse_literal(Diagnostics& diag, std::string_view text);

inline constexpr std::int32_t literal_min = -32767;
inline constexpr std::int32_t literal_max = 65535;

// The same for a literal whose characters are all digits and whose value
// `bits` was computed by that rule already: the range check alone.
[[noreturn]] void fail_literal(Diagnostics& diag, std::string_view text);
inline edition::Literal checked_literal(Diagnostics& diag, std::string_view text, std::uint32_t bits) {
  auto value = static_cast<std::int32_t>(bits);
  if (value > literal_max || value < literal_min) fail_literal(diag, text);
  return static_cast<edition::Literal>(value);
}

// The same for a literal that a 24-bit field takes, which may use the
// field's range (edition::wide_literal_min..wide_literal_max); its value
// is kept in 32 bits.
std::int32_t parse_wide_literal(Diagnostics& diag, std::string_view text);
inline std::int32_t checked_wide_literal(Diagnostics& diag, std::string_view text, std::uint32_t bits) {
  auto value = static_cast<std::int32_t>(bits);
  if (value > edition::wide_literal_max || value < edition::wide_literal_min) fail_literal(diag, text);
  return value;
}

// The extended dialect's "<X" and ">X": the low or the high byte of X.
inline bool is_byte_select(std::string_view text) {
  return !text.empty() && (text[0] == '<' || text[0] == '>');
}
inline std::int32_t selected_byte(char select, std::int32_t value) {
  auto bits = static_cast<std::uint32_t>(value);
  return static_cast<std::int32_t>((select == '>' ? bits >> 8 : bits) & 0xFFu);
}

// One or two template characters read as hex digits by the template rule;
// the caller keeps the low 8 bits.
int hex_pair_value(std::string_view text);

}  // namespace tolvar
