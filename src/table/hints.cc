#include "table/hints.h"

#include "table/instruction_table.h"
#include "table/match_trace.h"
#include "table/nearest_entries.h"

namespace tolvar {

std::string entry_place(const InstructionTable& table, const TableEntry& entry) {
  if (entry.origin.file == EntryOrigin::no_file) return "built in";
  return table.data_file_name(entry.origin.file) + ":" + std::to_string(entry.origin.line);
}

std::string tab_hint() { return "the line holds a tab, which is not white space to the patterns: write spaces"; }

std::vector<std::string> unmatched_line_hints(const InstructionTable& table, std::string_view text,
                                              std::size_t most, bool tabs_are_spaces) {
  std::vector<std::string> hints;
  auto only_the_operand = [](const MatchTrace& trace) {
    return trace.operand_failed();
  };
  for (const NearEntry& near : nearest_entries(table, text, most, only_the_operand).nearest) {
    if (!near.but_for_bytes) continue;  // something else differs too
    const TableEntry& entry = *near.entry;
    hints.push_back("'" + entry.pattern + "' (" + entry_place(table, entry) + ") would match, but " +
                    failure_reason(trace_match(entry.pattern, text, entry.origin.extended), entry.pattern, text));
  }
  if (!tabs_are_spaces && text.find('\t') != std::string_view::npos) {
    hints.push_back(tab_hint());
  }
  return hints;
}

}  // namespace tolvar
