// Picking the n-th operand out of an instruction text. Operands are counted
// over the whole text: any of "0123456789-@$" outside an earlier operand
// starts one, even inside a mnemonic or a register name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "edition.h"
#include "table/matcher.h"

namespace tolvar {

namespace operand_chars {

constexpr std::array<bool, 256> start_table(bool extended) {
  std::array<bool, 256> table{};
  for (char c : std::string_view("0123456789-@$")) table[static_cast<unsigned char>(c)] = true;
  if (extended) {
    for (char c : std::string_view("<>")) table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}
// The characters that start an operand, and in the extended dialect also
// "<" and ">".
inline constexpr std::array<bool, 256> classic_starts = start_table(false);
inline constexpr std::array<bool, 256> extended_starts = start_table(true);

// The digits of a literal in either base, "0123456789ABCDEF", by their
// value; -1 for every other character.
inline constexpr std::array<std::int8_t, 256> digits = [] {
  std::array<std::int8_t, 256> table{};
  table.fill(-1);
  constexpr std::string_view all = "0123456789ABCDEF";
  for (std::size_t k = 0; k < all.size(); ++k) table[static_cast<unsigned char>(all[k])] = static_cast<std::int8_t>(k);
  return table;
}();

}  // namespace operand_chars

// An operand of the classic dialect as the encoder takes it: for a literal
// also its value, computed in 32 bits with wrap-around while its characters
// are walked, as parse_literal computes it before its range check.
struct ScannedOperand {
  std::string_view text;
  bool literal = false;
  std::uint32_t bits = 0;
};

// Length of the operand that begins at `start` (a character that starts
// one, not "<" or ">"), by the classic rule, or with `extended` by the
// extended dialect's (a name may hold ".").
std::size_t operand_length(std::string_view text, std::size_t start, bool extended = false);

// Takes the operands of a text one after another: each search starts where
// the operand before it ended, so taking them all costs one walk over the
// text.
class OperandCursor {
 public:
  // `extended`: the extended dialect's rule: "<" or ">" also starts an
  // operand, the low or the high byte of the operand that follows it.
  OperandCursor(std::string_view text, bool extended) : text_(text), extended_(extended) {}
  // The next operand, or nothing once the text holds no more.
  std::optional<std::string_view> next();
  // The same by the classic rule, with a literal's value: a literal is
  // walked once, not once for its length and again for its value.
  std::optional<ScannedOperand> next_scanned();

 private:
  std::string_view text_;
  bool extended_;
  std::size_t from_ = 0;
};

inline std::optional<ScannedOperand> OperandCursor::next_scanned() {
  const char* text = text_.data();
  std::size_t size = text_.size();
  std::size_t i = from_;
  while (i < size && !operand_chars::classic_starts[static_cast<unsigned char>(text[i])]) ++i;
  if (i == size) {
    from_ = size;
    return std::nullopt;
  }
  char first = text[i];
  bool expression = edition::has_expressions && first == '$' && i + 1 < size && text[i + 1] == '(';
  if (first == '@' || expression) {
    std::size_t length = operand_length(text_, i);
    from_ = i + length;
    return ScannedOperand{text_.substr(i, length)};
  }
  // A literal: "$" and hex digits, "-" and decimal ones, or decimal digits
  // ("A".."F" count 10..15 in both bases).
  std::size_t start = i;
  std::uint32_t base = first == '$' ? 16 : 10;
  if (first == '$' || first == '-') ++i;
  std::uint32_t value = 0;
  for (; i < size; ++i) {
    int digit = operand_chars::digits[static_cast<unsigned char>(text[i])];
    if (digit < 0) break;
    value = value * base + static_cast<std::uint32_t>(digit);
  }
  if (first == '-') value = 0u - value;
  from_ = i;
  return ScannedOperand{std::string_view(text + start, i - start), true, value};
}

// The operands of an extended-dialect line as the encoder takes them: the
// operands that the matcher found for the pattern's markers, and between
// them those that the rule above finds in the pattern's own text (the digit
// of "R7", "@R0"), which "~" steps over. A class operand that runs into a
// marker's operand, or a "-" right before it, joins it: "(IX-5)" and
// "(IX-@D)" give "-5" and "-@D".
class MarkedOperandCursor {
 public:
  MarkedOperandCursor(std::string_view text, const MarkerOperands& markers) : text_(text), markers_(markers) {}
  std::optional<std::string_view> next();

 private:
  std::string_view text_;
  const MarkerOperands& markers_;
  std::size_t from_ = 0;
  std::size_t marker_ = 0;  // the next marker operand
};

// The operand as a part of `text`, or nothing when the text holds fewer than
// n operands. n counts from 1.
std::optional<std::string_view> extract_operand(std::string_view text, int n);

// The n-th operand by MarkedOperandCursor.
std::optional<std::string_view> extract_marked_operand(std::string_view text, const MarkerOperands& markers, int n);

}  // namespace tolvar
