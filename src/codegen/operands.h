// Picking the n-th operand out of an instruction text. Operands are counted
// over the whole text: any of "0123456789-@$" outside an earlier operand
// starts one, even inside a mnemonic or a register name.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tolvar {

// The operand as a part of `text`, or nothing when the text holds fewer than
// n operands. n counts from 1.
std::optional<std::string_view> extract_operand(std::string_view text, int n);

// The same in the extended dialect: "<" or ">" also starts an operand, the
// low or the high byte of the operand that follows it.
std::optional<std::string_view> extract_extended_operand(std::string_view text, int n);

}  // namespace tolvar
