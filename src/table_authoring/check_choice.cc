// Findings on the choice of entries: an entry that some other entry always
// beats, and an entry that takes the lines of a built-in directive. Only
// what holds for every line is told, so that no line that assembles ever
// uses an entry told never chosen (a property test holds it so):
// - an entry with the same pattern searched earlier wins every tie;
// - a pattern without markers matches one line, which the matcher is asked;
// - an entry that two earlier entries cover (the same pattern, some of its
//   "#" written "$") is at best the third match, which is never considered.
#include <unordered_map>

#include "table/entry_index.h"
#include "table/matcher.h"
#include "table_authoring/check_families.h"

namespace tolvar {
namespace {

bool has_marker(std::string_view pattern) { return pattern.find_first_of("#$") != std::string_view::npos; }

std::string shown_entry(const TableEntry& entry) { return quoted(entry.pattern + "|" + entry.encoding); }

// `wide` matches every line that `narrow` matches: the same characters,
// "$" where `narrow` has "#" or "$".
bool covers(std::string_view wide, std::string_view narrow) {
  if (wide.size() != narrow.size()) return false;
  for (std::size_t j = 0; j < wide.size(); ++j) {
    if (wide[j] != narrow[j] && !(wide[j] == '$' && narrow[j] == '#')) return false;
  }
  return true;
}

std::string shape_of(std::string_view pattern) {
  std::string shape(pattern);
  for (char& c : shape) {
    if (c == '#') c = '$';
  }
  return shape;
}

void report_never_chosen(const TableEntry& entry, const TableEntry& first, const TableEntry& second,
                         Findings& findings) {
  findings.add(CheckKind::never_chosen, entry,
               quoted(entry.pattern) + " is never chosen: two entries searched earlier match every line it matches, "
                                       "and only the first two matches are compared");
  findings.note(first, shown_entry(first) + " is the first of them");
  findings.note(second, shown_entry(second) + " is the second");
}

// The earlier matches of the one line a marker-free pattern matches.
void check_exact(const InstructionTable& table, const CheckedEntry& checked, Findings& findings) {
  const TableEntry& entry = *checked.entry;
  EntryIndex::Candidates candidates(table.search_index(), entry.pattern);
  const TableEntry* earlier[2] = {nullptr, nullptr};
  int found = 0;
  while (const IndexedEntry* next = candidates.next()) {
    if (next->rank >= checked.rank) return;
    if (match_pattern(next->entry->pattern, entry.pattern) == 0) continue;
    earlier[found++] = next->entry;
    if (found == 2) return report_never_chosen(entry, *earlier[0], *earlier[1], findings);
  }
}

class CoverGroups {
 public:
  // The entries of the same shape searched before `checked`, as far as two
  // that cover it; then `checked` joins its group.
  void check(const CheckedEntry& checked, Findings& findings) {
    std::vector<const CheckedEntry*>& group = groups_[shape_of(checked.entry->pattern)];
    const CheckedEntry* found[2] = {nullptr, nullptr};
    int count = 0;
    for (const CheckedEntry* earlier : group) {
      if (count == 2) break;
      if (covers(earlier->entry->pattern, checked.entry->pattern)) found[count++] = earlier;
    }
    if (count == 2) report_never_chosen(*checked.entry, *found[0]->entry, *found[1]->entry, findings);
    group.push_back(&checked);
  }
  void join(const CheckedEntry& checked) { groups_[shape_of(checked.entry->pattern)].push_back(&checked); }

 private:
  std::unordered_map<std::string, std::vector<const CheckedEntry*>> groups_;
};

void check_directive(const InstructionTable& table, const TableEntry& entry, Findings& findings) {
  for (const TableEntry* directive : {table.build_entry, table.pad_nop_entry, table.pad_entry, table.org_entry}) {
    if (!directive) continue;
    std::string_view name = std::string_view(directive->pattern).substr(0, directive->pattern.find(' '));
    std::string lines = directive == table.pad_nop_entry ? "'PAD n, NOP' lines" : quoted(name) + " lines";
    if (entry.pattern == directive->pattern) {
      findings.add(CheckKind::directive, entry,
                   quoted(entry.pattern) + " replaces the built-in directive: " + lines + " assemble this template");
    } else if (covers(directive->pattern, entry.pattern)) {
      findings.add(CheckKind::directive, entry,
                   quoted(entry.pattern) + " takes the " + lines + " whose operand fits a byte from the built-in "
                                            "directive");
    }
  }
}

}  // namespace

void check_choice(const InstructionTable& table, const std::vector<CheckedEntry>& entries,
                  std::string_view comment_delimiter, SpaceRule rule, Findings& findings) {
  std::unordered_map<std::string_view, const TableEntry*> first_with_pattern;
  CoverGroups groups;
  for (const CheckedEntry& checked : entries) {
    const TableEntry& entry = *checked.entry;
    check_directive(table, entry, findings);
    if (!pattern_can_be_a_line(entry.pattern, comment_delimiter, rule)) continue;
    auto [first, inserted] = first_with_pattern.try_emplace(entry.pattern, &entry);
    if (!inserted) {
      findings.add(CheckKind::shadowed, entry,
                   quoted(entry.pattern) + " is never chosen: an entry with the same pattern is searched first");
      findings.note(*first->second, shown_entry(*first->second) + " is searched first");
      if (has_marker(entry.pattern)) groups.join(checked);
    } else if (has_marker(entry.pattern)) {
      groups.check(checked, findings);
    } else {
      check_exact(table, checked, findings);
    }
  }
}

}  // namespace tolvar
