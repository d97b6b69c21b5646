// The smallest operands of the extended dialect, the same in both builds:
// numbers ("200", "-5", "$FF", "1A" by the classic digit rule, "%1010"),
// characters ('A', '\n', '\''), "*" (the address of the line's first
// byte) and names ("@LOOP"); "$" and "-" without digits stand for 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/known_names.h"
#include "base/label_chars.h"
#include "base/literals.h"
#include "operand/evaluation.h"

namespace tolvar {

enum class PrimaryKind : std::uint8_t { none, number, bare, character, here, name, constant_expression };

struct Primary {
  PrimaryKind kind = PrimaryKind::none;
  std::size_t end = 0;  // just behind it
};

// The characters of a character literal at text[at] ('c', '\e' or
// '\xHH'), or 0 when none starts there.
std::size_t character_literal_length(std::string_view text, std::size_t at);

// The primary that starts at text[at]; kind none when none does. A number
// starts with a decimal digit, "$" or "%"; a "-" starts one only before a
// decimal digit or where no operand follows it (then it is the bare "-");
// elsewhere it is an operator.
Primary primary_at(std::string_view text, std::size_t at);

// primary_at for "*", "$", "-", "%" and "'".
Primary rare_primary_at(std::string_view text, std::size_t at);

// Inline for the matcher's walk, which asks at every marker: names and
// decimal numbers at once.
inline Primary primary_at(std::string_view text, std::size_t i) {
  if (i >= text.size()) return {};
  char c = text[i];
  if (c == '@') return {PrimaryKind::name, extended_name_end(text, i + 1)};
  bool hex = c == '$' && !(i + 1 < text.size() && text[i + 1] == '(');
  if ((c >= '0' && c <= '9') || hex) {
    std::size_t end = i + 1;
    while (end < text.size() && digit_value(text[end]) >= 0) ++end;
    return {hex && end == i + 1 ? PrimaryKind::bare : PrimaryKind::number, end};
  }
  if (c == '*' || c == '$' || c == '-' || c == '%' || c == '\'') return rare_primary_at(text, i);
  return {};
}

// Whether an operand may start with c: a primary, "(" or a unary operator.
bool may_start_operand(char c);

// The value of the primary p found at text[at]. A "$( )" expression is
// left for the pass's end (later).
Evaluation primary_value(std::string_view text, std::size_t at, Primary p, const KnownNames& names);

// An operand that is one number and nothing else, read with the range a
// 24-bit field gives a literal (edition::wide_literal_min..max); nothing
// for any other operand.
std::optional<Evaluation> wide_number(std::string_view operand);

}  // namespace tolvar
