#include "table_authoring/table_check.h"

#include <algorithm>
#include <array>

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
  std::vector<std::size_t> seen(table.data_file_count(), 0);
  for (std::size_t rank = table.size(); rank-- > 0;) {
    const TableEntry& entry = table.in_search_order(rank);
    if (entry.origin.file == EntryOrigin::no_file) continue;
    std::size_t ordinal = seen[entry.origin.file]++;
    const EntryLayout* layout = nullptr;
    if (entry.origin.file < layouts.size() && ordinal < layouts[entry.origin.file].size()) {
      layout = &layouts[entry.origin.file][ordinal];
      if (layout->line != entry.origin.line) layout = nullptr;  // the file changed since it was loaded
    }
    entries.push_back({&entry, rank, layout});
  }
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

void Findings::note_line(std::uint16_t file, std::uint32_t line, std::string text) {
  all_.back().notes.push_back(CheckNote{file, line, std::move(text)});
}

std::vector<Finding> check_table(const InstructionTable& table, const std::vector<std::vector<EntryLayout>>& layouts,
                                 std::string_view comment_delimiter) {
  std::vector<CheckedEntry> entries = checked_entries(table, layouts);
  Findings findings;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->layout) check_layout(*it, findings);
    check_pattern(*it->entry, comment_delimiter, findings);
    check_template(*it->entry, findings);
    check_operands(*it->entry, findings);
  }
  check_choice(table, entries, comment_delimiter, findings);
  std::vector<Finding>& all = findings.all();
  std::stable_sort(all.begin(), all.end(), [](const Finding& a, const Finding& b) {
    if (a.file != b.file) return a.file < b.file;
    if (a.line != b.line) return a.line < b.line;
    return a.kind < b.kind;
  });
  return std::move(all);
}

std::string format_findings(const InstructionTable& table, const std::vector<Finding>& findings,
                            CheckKindSet ignored) {
  std::string report;
  for (const Finding& finding : findings) {
    if (ignored.has(finding.kind)) continue;
    report += place(table, finding.file, finding.line) + (is_note_kind(finding.kind) ? ": note: " : ": warning: ") +
              finding.text + " [" + std::string(check_kind_name(finding.kind)) + "]\n";
    for (const CheckNote& note : finding.notes) {
      report += place(table, note.file, note.line) + ": note: " + note.text + "\n";
    }
  }
  return report;
}

int run_table_check(Diagnostics& diag, const InstructionTable& table, DataFileOpener& opener,
                    std::string_view comment_delimiter, CheckKindSet ignored) {
  std::vector<std::vector<EntryLayout>> layouts(table.data_file_count());
  for (std::uint16_t file = 0; file < table.data_file_count(); ++file) {
    InstructionTable scratch;
    load_data_file(scratch, diag, opener, table.data_file_name(file), &layouts[file]);
  }
  std::vector<Finding> findings = check_table(table, layouts, comment_delimiter);
  diag.err += format_findings(table, findings, ignored);
  bool warned = std::any_of(findings.begin(), findings.end(),
                            [&](const Finding& f) { return !ignored.has(f.kind) && !is_note_kind(f.kind); });
  return warned ? 1 : 0;
}

}  // namespace tolvar
