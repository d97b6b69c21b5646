// What an entry does to the flow of a program, as a data file that
// declares the extended format may say after a second "|" on the entry's
// line: "jump" goes to its address operand and not on, "branch" may go
// to it or on, "call" goes to it and comes back, "return" and "indirect"
// (a jump through a register or memory) go nowhere the table can tell.
// An entry without a mark goes on to the next instruction.
#pragma once

#include <optional>
#include <string_view>

namespace tolvar {

enum class FlowMark { none, jump, branch, call, ret, indirect };

// The mark a word names; nothing for a word that names none.
std::optional<FlowMark> flow_mark_named(std::string_view word);

// Whether the instruction after one with this mark is reached from it.
bool flow_goes_on(FlowMark mark);

// Whether its address operands are places the flow goes to.
bool flow_follows_operands(FlowMark mark);

}  // namespace tolvar
