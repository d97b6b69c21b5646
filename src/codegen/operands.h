// Picking the n-th operand out of an instruction text. Operands are counted
// over the whole text: any of "0123456789-@$" outside an earlier operand
// starts one, even inside a mnemonic or a register name.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tolvar {

// Takes the operands of a text one after another: each search starts where
// the operand before it ended, so taking them all costs one walk over the
// text.
class OperandCursor {
 public:
  // `extended`: the extended dialect's rule, as extract_extended_operand.
  OperandCursor(std::string_view text, bool extended) : text_(text), extended_(extended) {}
  // The next operand, or nothing once the text holds no more.
  std::optional<std::string_view> next();

 private:
  std::string_view text_;
  bool extended_;
  std::size_t from_ = 0;
};

// The operand as a part of `text`, or nothing when the text holds fewer than
// n operands. n counts from 1.
std::optional<std::string_view> extract_operand(std::string_view text, int n);

// The same in the extended dialect: "<" or ">" also starts an operand, the
// low or the high byte of the operand that follows it.
std::optional<std::string_view> extract_extended_operand(std::string_view text, int n);

}  // namespace tolvar
