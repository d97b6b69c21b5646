// Hints for a line that no entry matches: the entries that would match but
// for an operand that does not fit a byte (the nearest first), and a tab
// where a space was meant. Only computed when an error is reported in the gnu form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

class InstructionTable;
struct TableEntry;

// "FILE:LINE" of an entry, or "built in" for a directive.
std::string entry_place(const InstructionTable& table, const TableEntry& entry);

// The hint for a line that holds a tab.
std::string tab_hint();

// `tabs_are_spaces`: the extended dialect, where a tab left in the text
// stands in a string and the tab hint would mislead.
std::vector<std::string> unmatched_line_hints(const InstructionTable& table, std::string_view text,
                                              std::size_t most = 3, bool tabs_are_spaces = false);

}  // namespace tolvar
