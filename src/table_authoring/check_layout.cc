// Findings on how an entry lies in its file: lines that joined its
// pattern, a last entry without "|", and fields cut or ended early.
#include "table_authoring/check_families.h"

namespace tolvar {
namespace {

// "line 3 (blank), line 4": the lines `first` .. `last`, told blank where
// the kept pattern shows them whole and empty.
std::string line_list(std::string_view pattern, std::uint32_t first, std::uint32_t last) {
  std::string list;
  std::size_t at = 0;
  for (std::uint32_t line = first; line <= last; ++line) {
    std::size_t end = at == std::string_view::npos ? std::string_view::npos : pattern.find('\n', at);
    // A lone '\r' before the feed still counts as blank. Text after the last feed may have been
    // cut, so it is never called blank.
    bool blank = end != std::string_view::npos && (end == at || (end == at + 1 && pattern[at] == '\r'));
    if (!list.empty()) list += line == last ? " and " : ", ";
    list += "line " + std::to_string(line) + (blank ? " (blank)" : "");
    at = end == std::string_view::npos ? end : end + 1;
  }
  return list;
}

bool only_white_space(std::string_view text) { return text.find_first_not_of(" \r\n") == std::string_view::npos; }

void check_joined(const CheckedEntry& checked, Findings& findings) {
  const TableEntry& entry = *checked.entry;
  const EntryLayout& layout = *checked.layout;
  std::uint32_t last_swallowed = layout.bar_line - 1;
  bool several = last_swallowed > layout.line;
  findings.add(CheckKind::joined_lines, entry,
               line_list(entry.pattern, layout.line, last_swallowed) + (several ? " have" : " has") +
                   " no '|' and join" + (several ? "" : "s") + " the entry on line " +
                   std::to_string(layout.bar_line) + ", whose pattern can then never match");
  findings.note_line(entry.origin.file, layout.bar_line,
                     "the entry whose pattern begins on line " + std::to_string(layout.line));
}

void check_no_bar(const CheckedEntry& checked, Findings& findings) {
  const TableEntry& entry = *checked.entry;
  const EntryLayout& layout = *checked.layout;
  // A cut pattern may hide text behind the blanks that were kept, so only one kept whole can pass
  // as trailing blank lines.
  bool all_kept = layout.pattern_length <= entry.pattern.size();
  if (all_kept && only_white_space(entry.pattern)) return;  // blank lines at the end of the file
  // Without a line feed the pattern may still equal a source line. With one, even at the end of a
  // single line, it cannot, and the text below applies.
  if (layout.last_line == layout.line && entry.pattern.find('\n') == std::string::npos) {
    findings.add(CheckKind::no_bar, entry,
                 "line " + std::to_string(layout.line) + " has no '|': at the end of the file it is an entry " +
                     quoted(entry.pattern) + " that places nothing");
    return;
  }
  bool several = layout.last_line > layout.line;
  findings.add(CheckKind::no_bar, entry,
               line_list(entry.pattern, layout.line, layout.last_line) +
                   (several ? " have no '|': at the end of the file they make one entry"
                            : " has no '|': at the end of the file it makes an entry") +
                   ", which never matches");
}

void check_cut(const TableEntry& entry, std::string_view field, std::string_view kept, std::size_t length,
               bool nul, std::size_t width, Findings& findings) {
  std::string name(field);
  // A NUL is told instead of a cut, so a field gives at most one finding. A pattern of 30
  // characters gives none, one of 31 does.
  if (nul) {
    findings.add(CheckKind::cut_field, entry, "a NUL byte ends the " + name + ": only " + quoted(kept) + " is kept");
  } else if (length > width) {
    findings.add(CheckKind::cut_field, entry,
                 "the " + name + " has " + std::to_string(length) + " characters; only the first " +
                     std::to_string(width) + " are kept: " + quoted(kept));
  }
}

}  // namespace

void check_layout(const CheckedEntry& checked, Findings& findings) {
  const TableEntry& entry = *checked.entry;
  const EntryLayout& layout = *checked.layout;
  // bar_line 0 means that no '|' was found, so at most one of these two applies. The layout is
  // read untested and must not be null.
  if (layout.bar_line > layout.line) check_joined(checked, findings);
  if (layout.bar_line == 0) check_no_bar(checked, findings);
  check_cut(entry, "pattern", entry.pattern, layout.pattern_length, layout.pattern_nul, TableEntry::pattern_chars,
            findings);
  check_cut(entry, "template", entry.encoding, layout.encoding_length, layout.encoding_nul,
            TableEntry::encoding_chars, findings);
}

}  // namespace tolvar
