#include "operand/primary.h"

#include <array>
#include <optional>

#include "base/label_chars.h"
#include "base/literals.h"
#include "base/strings.h"
#include "edition.h"

namespace tolvar {
namespace {

bool at(std::string_view text, std::size_t i, char c) { return i < text.size() && text[i] == c; }

bool is_digit(std::string_view text, std::size_t i) { return i < text.size() && digit_value(text[i]) >= 0; }

std::size_t digits_end(std::string_view text, std::size_t i) {
  while (is_digit(text, i)) ++i;
  return i;
}

std::size_t binary_end(std::string_view text, std::size_t i) {
  while (at(text, i, '0') || at(text, i, '1')) ++i;
  return i;
}

// Steps over "$(" ... up to the balancing ")" or the end of the text.
std::size_t constant_expression_end(std::string_view text, std::size_t i) {
  i += 2;
  for (int depth = 1; depth > 0 && i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')') --depth;
  }
  return i;
}

// The byte an escape stands for (the characters behind the backslash), or
// -1 for an unknown one.
int escaped_value(std::string_view escape) {
  if (escape.size() == 3) return hex_digit(escape[1]) * 16 + hex_digit(escape[2]);
  return escape[0] == '\'' ? '\'' : simple_escape(escape[0]);
}

Evaluation known(std::int32_t value) {
  Evaluation e;
  e.value = value;
  return e;
}

Evaluation later(std::string_view where, bool name) {
  Evaluation e;
  e.status = Evaluation::Status::later;
  e.where = where;
  e.holds_name = name;
  return e;
}

// Each byte's value as a digit of "0123456789ABCDEF"; the number's
// characters are digits already.
constexpr std::array<std::uint8_t, 256> digit_values = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0;
    table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(digit);
  }
  return table;
}();

// A number by the literal rule: 32 bits with wrap-around, then the range
// check; the compact build keeps 16 bits unless the number is wide (for a
// 24-bit field), which keeps 32.
Evaluation number_value(std::string_view literal, bool wide = false) {
  std::size_t i = 0;
  bool negated = literal[0] == '-';
  if (negated) ++i;
  std::uint32_t base = 10;
  if (literal[i] == '$') base = 16, ++i;
  if (literal[i] == '%') base = 2, ++i;
  std::uint32_t value = 0;
  for (; i < literal.size(); ++i) value = value * base + digit_values[static_cast<unsigned char>(literal[i])];
  if (negated) value = 0u - value;
  auto signed_value = static_cast<std::int32_t>(value);
  std::int32_t max = wide ? edition::wide_literal_max : literal_max;
  std::int32_t min = wide ? edition::wide_literal_min : literal_min;
  if (signed_value > max || signed_value < min) return Evaluation::fault(literal, operand_message::literal_too_long);
  return known(wide ? signed_value : static_cast<edition::Literal>(signed_value));
}

}  // namespace

std::size_t character_literal_length(std::string_view text, std::size_t i) {
  if (!at(text, i, '\'') || i + 2 >= text.size()) return 0;
  char c = text[i + 1];
  if (c == '\'') return 0;
  if (c != '\\') return text[i + 2] == '\'' ? 3 : 0;
  if (text[i + 2] == 'x' && i + 5 < text.size() && hex_digit(text[i + 3]) >= 0 && hex_digit(text[i + 4]) >= 0 &&
      text[i + 5] == '\'') {
    return 6;
  }
  return at(text, i + 3, '\'') ? 4 : 0;
}

bool may_start_operand(char c) {
  return (c >= '0' && c <= '9') || std::string_view("$@'%*(-~!").find(c) != std::string_view::npos;
}

Primary rare_primary_at(std::string_view text, std::size_t i) {
  char c = text[i];
  if (c == '*') return {PrimaryKind::here, i + 1};
  if (c == '$') {
    if (starts_expression(text.substr(i))) return {PrimaryKind::constant_expression, constant_expression_end(text, i)};
    std::size_t end = digits_end(text, i + 1);
    return {end == i + 1 ? PrimaryKind::bare : PrimaryKind::number, end};
  }
  if (c == '-') {
    if (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') {
      return {PrimaryKind::number, digits_end(text, i + 1)};
    }
    if (i + 1 < text.size() && may_start_operand(text[i + 1])) return {};
    return {PrimaryKind::bare, i + 1};
  }
  if (c == '%') {
    std::size_t end = binary_end(text, i + 1);
    return end == i + 1 ? Primary{} : Primary{PrimaryKind::number, end};
  }
  if (c == '\'') {
    std::size_t length = character_literal_length(text, i);
    return length == 0 ? Primary{} : Primary{PrimaryKind::character, i + length};
  }
  return {};
}

std::optional<Evaluation> wide_number(std::string_view operand) {
  Primary p = primary_at(operand, 0);
  if (p.kind == PrimaryKind::number && p.end == operand.size()) return number_value(operand, true);
  // "-$123456": "-" before a number that is no decimal one.
  if (!operand.starts_with('-')) return std::nullopt;
  p = primary_at(operand, 1);
  if (p.kind != PrimaryKind::number || p.end != operand.size()) return std::nullopt;
  Evaluation e = number_value(operand.substr(1), true);
  if (!e.known()) return Evaluation::fault(operand, operand_message::literal_too_long);
  e.value = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(e.value));
  if (e.value < edition::wide_literal_min) return Evaluation::fault(operand, operand_message::literal_too_long);
  return e;
}

Evaluation primary_value(std::string_view text, std::size_t i, Primary p, const KnownNames& names) {
  std::string_view part = text.substr(i, p.end - i);
  switch (p.kind) {
    case PrimaryKind::number:
      return number_value(part);
    case PrimaryKind::bare: {
      Evaluation e = known(0);
      e.bare = part;
      return e;
    }
    case PrimaryKind::character: {
      if (part[1] != '\\') return known(static_cast<unsigned char>(part[1]));
      int value = escaped_value(part.substr(2, part.size() - 3));
      if (value < 0) return Evaluation::fault(part.substr(1, 2), operand_message::unknown_escape);
      return known(value);
    }
    case PrimaryKind::here:
      if (std::optional<std::int32_t> address = names.line_address()) return known(*address);
      return later(part, false);
    case PrimaryKind::name:
      if (std::optional<std::int32_t> value = names.value_of(part)) {
        Evaluation e = known(*value);
        e.holds_name = true;
        return e;
      }
      return later(part, true);
    case PrimaryKind::constant_expression:
      return later(part, part.find('@') != std::string_view::npos);
    case PrimaryKind::none:
      break;
  }
  return Evaluation::fault(part, operand_message::operand_expected);
}

}  // namespace tolvar
