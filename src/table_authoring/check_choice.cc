// Findings on the choice of entries: an entry that some other entry always
// beats, and an entry that takes the lines of a built-in directive. Only
// what holds for every line is told, so that no line that assembles ever
// uses an entry told never chosen (a property test holds it so):
// - an entry with the same pattern searched earlier wins every tie;
// - a pattern without markers matches one line, which the matcher is asked;
// - an entry that two earlier entries cover (the same pattern, some of its
//   "#" written "$") is at best the third match, which is never considered.
// The findings are found once for the whole table and kept as a few
// numbers an entry; their text is written when the report reaches the
// entry, so that a large table's report is held once, not twice.
#include <algorithm>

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

// Patterns ordered by their shape: each "#" read as "$".
bool shape_less(std::string_view a, std::string_view b) {
  auto shaped = [](char c) { return c == '#' ? '$' : c; };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](char x, char y) { return shaped(x) < shaped(y); });
}

bool same_shape(std::string_view a, std::string_view b) { return !shape_less(a, b) && !shape_less(b, a); }

// The entries (by their place in `entries`) sorted by `less` on their
// patterns, each run of alike patterns in search order.
template <typename Less>
std::vector<std::size_t> sorted_by(const std::vector<CheckedEntry>& entries, std::vector<std::size_t> places,
                                   Less less) {
  std::stable_sort(places.begin(), places.end(), [&](std::size_t a, std::size_t b) {
    return less(entries[a].entry->pattern, entries[b].entry->pattern);
  });
  return places;
}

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

ChoiceFindings::ChoiceFindings(const InstructionTable& table, const std::vector<CheckedEntry>& entries,
                               std::string_view comment_delimiter, SpaceRule rule)
    : table_(table), entries_(entries) {
  std::vector<std::size_t> lines;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (pattern_can_be_a_line(entries[k].entry->pattern, comment_delimiter, rule)) lines.push_back(k);
  }
  std::vector<bool> shadowed(entries.size(), false);
  find_shadowed(sorted_by(entries, lines, std::less<std::string_view>()), shadowed);
  std::vector<std::size_t> with_markers;
  for (std::size_t k : lines) {
    if (has_marker(entries[k].entry->pattern)) {
      with_markers.push_back(k);
    } else if (!shadowed[k]) {
      find_exact_winners(k);
    }
  }
  find_covered(sorted_by(entries, with_markers, shape_less), shadowed);
  std::sort(records_.begin(), records_.end(), [](const Record& a, const Record& b) { return a.place < b.place; });
}

// The first of each run of one pattern is searched first; the others are
// shadowed by it.
void ChoiceFindings::find_shadowed(const std::vector<std::size_t>& by_pattern, std::vector<bool>& shadowed) {
  for (std::size_t at = 0; at < by_pattern.size();) {
    std::size_t first = by_pattern[at];
    std::string_view pattern = entries_[first].entry->pattern;
    for (++at; at < by_pattern.size() && entries_[by_pattern[at]].entry->pattern == pattern; ++at) {
      shadowed[by_pattern[at]] = true;
      records_.push_back({by_pattern[at], CheckKind::shadowed, entries_[first].entry, nullptr});
    }
  }
}

// The earlier matches of the one line a marker-free pattern matches.
void ChoiceFindings::find_exact_winners(std::size_t place) {
  const CheckedEntry& checked = entries_[place];
  EntryIndex::Candidates candidates(table_.search_index(), checked.entry->pattern);
  const TableEntry* earlier[2] = {nullptr, nullptr};
  int found = 0;
  while (const IndexedEntry* next = candidates.next()) {
    if (next->rank >= checked.rank) return;
    if (match_pattern(next->entry->pattern, checked.entry->pattern, next->entry->origin.extended) == 0) continue;
    earlier[found++] = next->entry;
    if (found == 2) return records_.push_back({place, CheckKind::never_chosen, earlier[0], earlier[1]});
  }
}

// In each run of one shape, in search order, the entries searched before
// an entry, as far as two that cover it.
void ChoiceFindings::find_covered(const std::vector<std::size_t>& by_shape, const std::vector<bool>& shadowed) {
  std::size_t group = 0;
  for (std::size_t at = 0; at < by_shape.size(); ++at) {
    std::string_view pattern = entries_[by_shape[at]].entry->pattern;
    if (!same_shape(entries_[by_shape[group]].entry->pattern, pattern)) group = at;
    if (shadowed[by_shape[at]]) continue;
    const TableEntry* found[2] = {nullptr, nullptr};
    int count = 0;
    for (std::size_t earlier = group; earlier < at && count < 2; ++earlier) {
      const TableEntry* other = entries_[by_shape[earlier]].entry;
      if (covers(other->pattern, pattern)) found[count++] = other;
    }
    if (count == 2) records_.push_back({by_shape[at], CheckKind::never_chosen, found[0], found[1]});
  }
}

void ChoiceFindings::tell(std::size_t place, Findings& findings) const {
  const TableEntry& entry = *entries_[place].entry;
  check_directive(table_, entry, findings);
  auto record = std::lower_bound(records_.begin(), records_.end(), place,
                                 [](const Record& r, std::size_t p) { return r.place < p; });
  for (; record != records_.end() && record->place == place; ++record) {
    if (record->kind == CheckKind::shadowed) {
      findings.add(CheckKind::shadowed, entry,
                   quoted(entry.pattern) + " is never chosen: an entry with the same pattern is searched first");
      findings.note(*record->first, shown_entry(*record->first) + " is searched first");
      continue;
    }
    findings.add(CheckKind::never_chosen, entry,
                 quoted(entry.pattern) + " is never chosen: two entries searched earlier match every line it "
                                         "matches, and only the first two matches are compared");
    findings.note(*record->first, shown_entry(*record->first) + " is the first of them");
    findings.note(*record->second, shown_entry(*record->second) + " is the second");
  }
}

}  // namespace tolvar
