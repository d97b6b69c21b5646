/*
 * Runs the table checks over the data-file entries and turns what they find into report text and
 * sink records. The entries are first paired with the layouts of their files and held in search
 * order; a walk then visits them from the back, which gives file order. At each entry it collects
 * the findings afresh, sorts them by kind and hands them to a callback, so one walk can fill a
 * vector, measure a report or write it. The walk keeps pointers into the table and the layouts and
 * a view of the delimiter, so these must outlive it.
 */
#include "table_authoring/table_check.h"

#include <algorithm>
#include <array>
#include <functional>

#include "base/diagnostics.h"
#include "base/streams.h"
#include "table_authoring/check_families.h"

namespace tolvar {
namespace {

struct KindRow {
  CheckKind kind;
  std::string_view name;
  bool note;
};

constexpr std::array<KindRow, check_kind_count> kind_rows = {{
    {CheckKind::joined_lines, "joined-lines", false},
    {CheckKind::no_bar, "no-bar", false},
    {CheckKind::cut_field, "cut-field", false},
    {CheckKind::unmatchable, "unmatchable", false},
    {CheckKind::tab_in_pattern, "tab-in-pattern", false},
    {CheckKind::semicolon_in_pattern, "semicolon-in-pattern", false},
    {CheckKind::marker_absorbs, "marker-absorbs", false},
    {CheckKind::skipped_letter, "skipped-letter", false},
    {CheckKind::template_comment, "template-comment", false},
    {CheckKind::broken_pair, "broken-pair", false},
    {CheckKind::lone_digit, "lone-digit", false},
    {CheckKind::undeclared_tilde, "undeclared-tilde", false},
    {CheckKind::undeclared_signed, "undeclared-signed", false},
    {CheckKind::missing_operand, "missing-operand", false},
    {CheckKind::fixed_operand, "fixed-operand", false},
    {CheckKind::byte_label, "byte-label", false},
    {CheckKind::word_from_byte, "word-from-byte", false},
    {CheckKind::unused_operand, "unused-operand", false},
    {CheckKind::shadowed, "shadowed", false},
    {CheckKind::never_chosen, "never-chosen", false},
    {CheckKind::directive, "directive", true},
}};

const KindRow& row_of(CheckKind kind) { return kind_rows[static_cast<unsigned>(kind)]; }

// Every data-file entry in search order, with its layout: the n-th entry
// of a file in file order has the n-th layout of that file.
std::vector<CheckedEntry> checked_entries(const InstructionTable& table,
                                          const std::vector<std::vector<EntryLayout>>& layouts) {
  std::vector<CheckedEntry> entries;
  // One counter per data file, so an entry's ordinal is its place within its own file, whatever
  // other files were loaded.
  std::vector<std::size_t> seen(table.data_file_count(), 0);
  // The highest rank comes first in file order, hence the count down; testing before decrementing
  // also ends the loop at once for an empty table.
  for (std::size_t rank = table.size(); rank-- > 0;) {
    const TableEntry& entry = table.in_search_order(rank);
    // An entry from no data file has no line to report and no counter in seen.
    if (entry.origin.file == EntryOrigin::no_file) continue;
    std::size_t ordinal = seen[entry.origin.file]++;
    const EntryLayout* layout = nullptr;
    // With no layouts for the file, or fewer than its entries, layout stays null; the walk then
    // leaves out check_layout and still makes the other checks.
    if (entry.origin.file < layouts.size() && ordinal < layouts[entry.origin.file].size()) {
      layout = &layouts[entry.origin.file][ordinal];
      if (layout->line != entry.origin.line) layout = nullptr;  // the file changed since it was loaded
    }
    // The rank counts the whole table, the position in this vector only data-file entries: if rank
    // 1 of three comes from no file, ranks 0 and 2 end up at positions 0 and 1.
    entries.push_back({&entry, rank, layout});
  }
  // Collected last rank first, so turned round to give the search order that EntryWalk::each
  // counts on.
  std::reverse(entries.begin(), entries.end());
  return entries;
}

std::string place(const InstructionTable& table, std::uint16_t file, std::uint32_t line) {
  return table.data_file_name(file) + ":" + std::to_string(line);
}

}  // namespace

std::string_view check_kind_name(CheckKind kind) { return row_of(kind).name; }
bool is_note_kind(CheckKind kind) { return row_of(kind).note; }

std::optional<CheckKind> check_kind_named(std::string_view name) {
  for (const KindRow& row : kind_rows) {
    if (row.name == name) return row.kind;
  }
  return std::nullopt;
}

// Opens a new finding at the entry's starting line; notes added later belong to it until the next
// add.
void Findings::add(CheckKind kind, const TableEntry& entry, std::string text) {
  Finding finding;
  finding.kind = kind;
  finding.file = entry.origin.file;
  finding.line = entry.origin.line;
  finding.text = std::move(text);
  all_.push_back(std::move(finding));
}

void Findings::note(const TableEntry& entry, std::string text) {
  note_line(entry.origin.file, entry.origin.line, std::move(text));
}

// Needs an add before it: the note goes to the newest finding, and back() of an empty vector is
// undefined.
void Findings::note_line(std::uint16_t file, std::uint32_t line, std::string text) {
  all_.back().notes.push_back(CheckNote{file, line, std::move(text)});
}

namespace {

// The findings entry by entry, in file order, as often as asked: what
// holds for the whole table is found once, the rest each time.
class EntryWalk {
 public:
  // choice_ is built from entries_, so entries_ must stay declared before it: members are
  // initialised in the order of their declaration, not of this list.
  EntryWalk(const InstructionTable& table, const std::vector<std::vector<EntryLayout>>& layouts,
            std::string_view comment_delimiter, SpaceRule rule)
      : entries_(checked_entries(table, layouts)),
        choice_(table, entries_, comment_delimiter, rule),
        comment_delimiter_(comment_delimiter),
        rule_(rule) {}

  // Leaves the walk unchanged, so a second call yields the same findings; run_table_check needs
  // that when it measures before it writes.
  void each(const std::function<void(const Finding&)>& found) const {
    // The entries are in search order, so the file order is from the back.
    for (std::size_t place = entries_.size(); place-- > 0;) {
      const CheckedEntry& checked = entries_[place];
      // New for each entry, so that only one entry's findings are held at a time and the sort
      // below can't mix entries.
      Findings findings;
      if (checked.layout) check_layout(checked, findings);
      check_pattern(*checked.entry, comment_delimiter_, rule_, findings);
      check_template(*checked.entry, findings);
      check_operands(*checked.entry, findings);
      // Takes the position in entries_, not the rank in the table.
      choice_.tell(place, findings);
      std::vector<Finding>& all = findings.all();
      // Kinds compare by their place in the enum, so reordering CheckKind reorders the report; a
      // stable sort keeps findings of one kind in the order the checks made them.
      std::stable_sort(all.begin(), all.end(), [](const Finding& a, const Finding& b) { return a.kind < b.kind; });
      for (const Finding& finding : all) found(finding);
    }
  }

 private:
  std::vector<CheckedEntry> entries_;
  ChoiceFindings choice_;
  std::string_view comment_delimiter_;
  SpaceRule rule_;
};

}  // namespace

std::vector<Finding> check_table(const InstructionTable& table, const std::vector<std::vector<EntryLayout>>& layouts,
                                 std::string_view comment_delimiter, SpaceRule rule) {
  std::vector<Finding> all;
  // The findings are copied because the walk drops them after each entry.
  EntryWalk(table, layouts, comment_delimiter, rule).each([&](const Finding& finding) { all.push_back(finding); });
  return all;
}

void append_finding(std::string& report, const InstructionTable& table, const Finding& finding) {
  report += place(table, finding.file, finding.line) + (is_note_kind(finding.kind) ? ": note: " : ": warning: ") +
            finding.text + " [" + std::string(check_kind_name(finding.kind)) + "]\n";
  for (const CheckNote& note : finding.notes) {
    report += place(table, note.file, note.line) + ": note: " + note.text + "\n";
  }
}

namespace {

// The record of one finding, for a caller that shows findings itself.
Report finding_report(const InstructionTable& table, const Finding& finding) {
  Report report;
  report.severity = is_note_kind(finding.kind) ? ReportSeverity::note : ReportSeverity::warning;
  // A finding knows a file and a line and nothing finer, so the last two fields are 0.
  report.place = ReportPlace{table.data_file_name(finding.file), finding.line, 0, 0};
  report.message = finding.text + " [" + std::string(check_kind_name(finding.kind)) + "]";
  for (const CheckNote& note : finding.notes) {
    report.notes.push_back(ReportNote{ReportPlace{table.data_file_name(note.file), note.line, 0, 0}, note.text});
  }
  return report;
}

}  // namespace

int run_table_check(Diagnostics& diag, const InstructionTable& table, DataFileOpener& opener,
                    std::string_view comment_delimiter, SpaceRule rule, CheckKindSet ignored) {
  std::vector<std::vector<EntryLayout>> layouts(table.data_file_count());
  for (std::uint16_t file = 0; file < table.data_file_count(); ++file) {
    // Indexed by the table's file numbers, as checked_entries looks them up. The walk points into
    // these vectors, so they must not change once it is built.
    layouts[file] = read_entry_layouts(diag, opener, table.data_file_name(file));
  }
  EntryWalk walk(table, layouts, comment_delimiter, rule);
  // The report of a large table is most of the run's memory, and a string
  // that grows by doubling holds it twice for a moment: it is measured
  // first and then written into room made for it once. (The measuring walk
  // costs a third of the run, too much for the tables of everyday size.)
  constexpr std::size_t measured_from_entries = 50000;
  if (table.size() >= measured_from_entries) {
    std::size_t length = 0;
    std::string text;
    // Must filter and format just as the writing pass below does, or the room reserved would not
    // fit the report.
    walk.each([&](const Finding& finding) {
      if (ignored.has(finding.kind)) return;
      text.clear();
      append_finding(text, table, finding);
      length += text.size();
    });
    // reserve takes a total capacity, so the text already in diag.err is counted in.
    diag.err.reserve(diag.err.size() + length);
  }
  bool warned = false;
  walk.each([&](const Finding& finding) {
    // An ignored kind is neither printed nor sent to the sink, and has no effect on the status.
    if (ignored.has(finding.kind)) return;
    append_finding(diag.err, table, finding);
    if (ReportSink* sink = diag.reports()) sink->report(finding_report(table, finding));
    warned = warned || !is_note_kind(finding.kind);
  });
  return warned ? 1 : 0;
}

}  // namespace tolvar
