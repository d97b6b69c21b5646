// --explain: how one line would be assembled with the tables loaded so far
// and the options in force. It tells the line as normalised, every entry
// that matches it in search order with its score and the two candidates,
// the entry chosen, the line's operands and the template field that takes
// each, and the bytes placed (fix-up fields as such), from the template
// interpreter itself on a scratch image. When nothing matches it tells the
// nearest entries, closest first, and why each fails. A list of entries
// shows the first few and counts the rest.
#pragma once

#include <string_view>

namespace tolvar {

struct RunBase;
class InstructionTable;

// Writes the explanation on standard output; returns 0 when the line
// assembles, else 1.
int explain_line(RunBase& run, const InstructionTable& table, std::string_view text);

}  // namespace tolvar
