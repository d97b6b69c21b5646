// Notes for the commonest slips on a line that no entry matches: a ";"
// comment, "#" for an immediate operand, lower-case mnemonics, numbers
// written "0FFH", "0x1F", "$ff" or 'A', a label without "@", arithmetic on
// a label outside "$( )", and the extended directives without --extended.
// Each note says what to write instead, and is only given when the line
// so written is one the table takes (or an extended directive).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

class InstructionTable;

struct SlipContext {
  std::string_view comment_delimiter;
  bool extended = false;
};

// The notes for `text`, a normalised line without its label.
std::vector<std::string> slip_hints(const InstructionTable& table, std::string_view text, const SlipContext& context);

}  // namespace tolvar
