/*
 * Explains in text how one source line would be assembled against the instruction table. The line
 * is cut at its comment, normalised and split from its label; then the matching entries are
 * listed, and either the chosen entry is shown with its operands, template fields and bytes, or
 * the nearest entries with the reason each fails. All steps append to the run's output text, so
 * the order of the calls is the order of the report. The bytes come from a trial assembly in a
 * separate run, which leaves the caller's image alone. The result is 1 when the line would fail
 * and 0 otherwise.
 */
#include "table_authoring/explain.h"

#include <optional>

#include "base/case_folding.h"
#include "base/literals.h"
#include "base/run_base.h"
#include "base/spaces.h"
#include "codegen/encoder.h"
#include "codegen/operands.h"
#include "edition.h"
#include "operand/operand_value.h"
#include "symbols/fixups.h"
#include "table/hints.h"
#include "table/instruction_table.h"
#include "table/match_trace.h"
#include "table/matcher.h"
#include "table/nearest_entries.h"
#include "table/template_fields.h"
#include "table_authoring/report_text.h"

namespace tolvar {
namespace {

// The reports below spell these limits out as "79", "24", "1,024" and "64", so a change here needs
// the same change in those texts. The label limits include the '@'.
constexpr std::size_t line_chars = 79;
constexpr std::size_t label_chars = 24;
constexpr std::size_t extended_line_chars = 1024;
constexpr std::size_t extended_label_chars = 64;
// Of the matches and of the near misses, a table with many alike entries
// would list thousands: the first few are shown and the rest counted.
constexpr std::size_t most_entries_shown = 10;

// Serves a single call of explain_line and holds only references, so the run and the table must
// outlive it. Two settings are kept apart throughout: run_.settings.extended is the dialect of the
// source line, while an entry's origin.extended says whether its own table file was declared
// extended.
class Explainer {
 public:
  Explainer(RunBase& run, const InstructionTable& table) : run_(run), table_(table), out_(run.diag.out) {}

  int explain(std::string_view given);

 private:
  // The instruction after the label definition, or nothing after a
  // report that ends the explanation.
  std::optional<std::string_view> instruction_of(std::string_view line);
  // The matching entries in search order, and which the choice takes.
  void list_matches(std::string_view text, bool second_round);
  int explain_failure(std::string_view text);
  int explain_chosen(const TableEntry& entry, std::string_view text);
  void list_operands(const TableEntry& entry, std::string_view text);
  // Lines for every field of the template; the bytes are known when the
  // template interpreter ran through.
  void list_fields(const TableEntry& entry, std::string_view text, const RunBase* placed, const FixupList& fixups);
  std::string place(const TableEntry& entry) const { return entry_place(table_, entry); }
  // In the extended dialect the operands that the entry's markers took.
  std::optional<std::string_view> operand_of(const TableEntry& entry, std::string_view text, int n) const {
    // `n` counts from 1. Both ways must return views into `text`, because list_operands subtracts
    // the pointers to get a column.
    if (!run_.settings.extended) return extract_operand(text, n);
    return extract_marked_operand(text, marker_operands(entry.pattern, text, NoNames{}, entry.origin.extended), n);
  }
  // The EQU, data and INCLUDE lines of the extended dialect.
  bool extended_builtin(std::string_view line, std::string_view instruction);

  // Names while no program has been read: none is known.
  class NoNames : public KnownNames {
   public:
    std::optional<std::int32_t> value_of(std::string_view) const override { return std::nullopt; }
  };

  RunBase& run_;
  const InstructionTable& table_;
  std::string& out_;
};

// Empty for zero, so callers can append it without a test.
std::string more_line(std::size_t more) { return more == 0 ? "" : "    and " + std::to_string(more) + " more\n"; }

int Explainer::explain(std::string_view given) {
  std::string line(given);
  SpaceRule rule = run_.settings.extended ? SpaceRule::extended : SpaceRule::classic;
  // The comment goes before the spaces are normalised, so that blanks in front of it become
  // trailing ones and are dropped too: with ';' as delimiter, "NOP  ; wait" becomes "NOP  " and
  // then "NOP".
  std::size_t cut = comment_start(line, run_.settings.comment_delimiter, rule);
  if (cut != std::string::npos) line.resize(cut);
  normalize_spaces(line, rule);
  bool extended = run_.settings.extended;
  // The extended dialect matches the line in upper case.
  if (extended) fold_case(line, line.data());
  out_ += "line " + quoted(line);
  if (line != given) out_ += " (from " + quoted(given) + ")";
  out_ += "\n";
  // This test and the length test look at `given`, not at the shortened line: a line of 80
  // characters is too long for the classic dialect even when most of it is comment.
  if (given.find('\n') != std::string_view::npos) {
    out_ += "  a source line holds no line feed: it would be read as two lines\n";
    return 1;
  }
  std::size_t most_chars = extended ? extended_line_chars : line_chars;
  if (given.size() > most_chars) {
    out_ += "  the line has " + std::to_string(given.size()) + " characters; a source line holds at most " +
            (extended ? "1,024" : "79") + " (Length of input line too long)\n";
    return 1;
  }
  // Nothing means that an error has been reported; an empty view means a blank line or a label
  // alone, which is no failure. The view points into `line`, which has to stay unchanged from here
  // on.
  std::optional<std::string_view> instruction = instruction_of(line);
  if (!instruction) return 1;
  if (instruction->empty()) {
    out_ += "  no instruction: the line places nothing\n";
    return 0;
  }
  if (run_.settings.extended && extended_builtin(line, *instruction)) return 0;
  // A later name fills a byte field only where no entry matched without.
  bool second_round = run_.settings.extended && find_extended_choice(table_, *instruction, NoNames{}).second_round;
  // Uses the round in which the choice fell, so that the listed scores belong to it.
  list_matches(*instruction, second_round);
  // No program is read, so no name is known yet.
  const TableEntry* chosen = run_.settings.extended ? find_best_entry(table_, *instruction, NoNames{})
                                                    : find_best_entry(table_, *instruction);
  return chosen ? explain_chosen(*chosen, *instruction) : explain_failure(*instruction);
}

// True when a line of the extended dialect is fully explained here. EQU is tested before the table
// is asked, the other directives only after no entry has matched. EQU needs the label, which
// `instruction` has lost, hence the whole `line`.
bool Explainer::extended_builtin(std::string_view line, std::string_view instruction) {
  if (line.starts_with('@') && (instruction == "EQU" || instruction.starts_with("EQU "))) {
    out_ += "  EQU of the extended dialect: the label takes the value, and the line places nothing\n";
    return true;
  }
  if (find_best_entry(table_, instruction, NoNames{})) return false;
  // The space belongs to the name, so "DBX 1" or a bare "DB" is not taken; the report drops it
  // again.
  for (std::string_view name : {"DB ", "DW ", "DS ", "INCLUDE "}) {
    if (!instruction.starts_with(name)) continue;
    out_ += "  no entry matches: " + std::string(name.substr(0, name.size() - 1)) +
            " is a directive of the extended dialect, tried after every entry\n";
    return true;
  }
  return false;
}

// Splits "@LOOP: NOP" into the label "@LOOP" and the instruction "NOP"; "@LOOP:" leaves an empty
// instruction. A line without '@' passes through unchanged.
std::optional<std::string_view> Explainer::instruction_of(std::string_view line) {
  if (!line.starts_with('@')) return line;
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) {
    out_ += "  a line that begins with '@' defines a label and needs a ':' (Label without terminating :)\n";
    return std::nullopt;
  }
  std::string_view name = line.substr(0, colon);
  bool extended = run_.settings.extended;
  // `name` still has its '@', so a classic label has room for 23 characters after it.
  if (name.size() > (extended ? extended_label_chars : label_chars)) {
    out_ += "  the label " + quoted(name) + " has more than " + (extended ? "64" : "24") +
            " characters (Label too long)\n";
    return std::nullopt;
  }
  std::string_view rest = line.substr(colon + 1);
  while (rest.starts_with(' ')) rest.remove_prefix(1);
  out_ += "  defines the label " + quoted(name) + "; the instruction is " + quoted(rest) + "\n";
  return rest;
}

// Replays the choice to give each match its role. Score 0 is no match, and score 1 is exact and
// wins at once. Otherwise the first two candidates are compared and the lower score wins, a tie
// going to the first: 5 then 3 takes the second, 5 then 5 the first. The rules must agree with
// find_best_entry, which names the entry shown as chosen.
void Explainer::list_matches(std::string_view text, bool second_round) {
  std::string lines;
  std::size_t shown = 0;
  std::size_t more = 0;
  int candidates = 0;
  bool decided = false;
  int first_score = 0;
  for (std::size_t rank = 0; rank < table_.size(); ++rank) {
    const TableEntry& entry = table_.in_search_order(rank);
    bool declared = entry.origin.extended;
    int score = run_.settings.extended ? match_pattern(entry.pattern, text, NoNames{}, second_round, declared)
                                       : match_pattern(entry.pattern, text, declared);
    if (score == 0) continue;
    std::string role;
    if (decided) {
      role = "not considered";
    } else if (score == 1) {
      role = "exact match, chosen at once";
      decided = true;
    } else {
      ++candidates;
      role = "candidate " + std::to_string(candidates);
      if (candidates == 1) first_score = score;
      if (candidates == 2) {
        role += score < first_score ? ", the lower score: chosen" : ", no lower score than candidate 1";
        decided = true;
      }
    }
    // The second match at the latest decides the choice, so entries beyond the limit are all ones
    // marked "not considered".
    if (shown == most_entries_shown) {
      ++more;
      continue;
    }
    ++shown;
    lines += "    " + place(entry) + " " + quoted(entry.pattern) + " score " + std::to_string(score) + ": " + role + "\n";
  }
  if (lines.empty()) return;
  out_ += "  matches, in search order:\n" + lines + more_line(more);
}

int Explainer::explain_failure(std::string_view text) {
  // In a build without expressions, an operator in an extended line explains the failure by
  // itself, so the nearest entries are not listed. For a classic line `op` stays empty and the
  // search goes on.
  if constexpr (!edition::has_expressions) {
    std::string_view op = run_.settings.extended ? expression_operator_in(text) : std::string_view();
    if (!op.empty()) {
      auto at = static_cast<std::size_t>(op.data() - text.data());
      out_ += "  " + quoted(op) + " (" + column_of(at) + ") makes an operand expression, which only the full build "
              "reads (Operand expressions need the full build, tolvar)\n";
      return 1;
    }
  }
  out_ += "  no entry matches (Illegal opcode)\n";
  NearEntries near = nearest_entries(table_, text, most_entries_shown);
  if (near.nearest.empty()) {
    out_ += "  no entry's mnemonic begins the line\n";
  } else {
    out_ += "  the nearest entries, closest first:\n";
    for (const NearEntry& entry : near.nearest) {
      std::string_view pattern = entry.entry->pattern;
      // The match is traced again by the rule of the entry's own file, to name the place where it
      // broke off.
      out_ += "    " + place(*entry.entry) + " " + quoted(pattern) + ": " +
              failure_reason(trace_match(pattern, text, entry.entry->origin.extended), pattern, text) + "\n";
    }
    out_ += more_line(near.more);
  }
  if (text.find('\t') != std::string_view::npos) out_ += "  " + tab_hint() + "\n";
  return 1;
}

int Explainer::explain_chosen(const TableEntry& entry, std::string_view text) {
  out_ += "  chosen: " + place(entry) + " " + quoted(entry.pattern + "|" + entry.encoding) + "\n";
  list_operands(entry, text);
  // A directive has no template to run, so it ends here, after its operands have been listed.
  if (table_.is_directive(&entry)) {
    out_ += "  a built-in directive, performed with operand 1; it has no template\n";
    return 0;
  }
  // The trial writes its image, warnings and fix-ups here, at address 0, under the same settings
  // as the real run.
  RunBase scratch;
  scratch.settings = run_.settings;
  FixupList fixups;
  std::int32_t end = 0;
  std::string error;
  try {
    end = run_.settings.extended ? emit_extended_encoding(scratch, fixups, NoNames{}, entry, 0, text)
                                 : emit_encoding(scratch, fixups, entry, 0, text);
  } catch (const FatalError& fatal) {
    // A fatal error becomes part of the explanation instead of ending it. list_fields then gets a
    // null image and leaves the fix-ups unread, as the template may have run only in part.
    error = fatal.message;
  }
  list_fields(entry, text, error.empty() ? &scratch : nullptr, fixups);
  if (!error.empty()) {
    out_ += "  assembling it ends the run: Fatal error: " + error + "\n";
    return 1;
  }
  for (const std::string& warning : scratch.diag.warnings) out_ += "  assembling it warns: " + warning + "\n";
  std::string bytes;
  for (std::int32_t p = 0; p < end; ++p) {
    bool waits = false;
    for (const Fixup& fixup : fixups.records()) {
      int width = fixup_width(fixup.kind);
      bool unwritten = fixup.kind != FIXUP_REL_BYTE && fixup.kind != FIXUP_REL_WORD;
      waits = waits || (unwritten && p >= fixup.position &&
                        p < fixup.position + width);
    }
    bytes += ' ';
    bytes += waits ? std::string("??") : hex_byte(scratch.image.at(p));
  }
  out_ += "  bytes:" + (bytes.empty() ? std::string(" none") : bytes) + "\n";
  return 0;
}

void Explainer::list_operands(const TableEntry& entry, std::string_view text) {
  std::string list;
  // Ends at the first number without an operand, so the numbering has no gaps.
  for (int n = 1;; ++n) {
    std::optional<std::string_view> operand = operand_of(entry, text, n);
    if (!operand) break;
    auto at = static_cast<std::size_t>(operand->data() - text.data());
    list += (n > 1 ? ", " : " ") + std::to_string(n) + " " + quoted(*operand) + " (" + column_of(at) + ")";
  }
  out_ += "  operands:" + (list.empty() ? std::string(" none") : list) + "\n";
}

std::string fixup_name(FixupKind kind) {
  switch (kind) {
    case FIXUP_BYTE:
      return "a byte fix-up fills 1 byte";
    case FIXUP_SIGNED_BYTE:
      return "a signed byte fix-up fills 1 byte";
    case FIXUP_WORD:
      return "a word fix-up fills 2 bytes";
    case FIXUP_WORD_HIGH_FIRST:
      return "a word fix-up fills 2 bytes, high byte first";
    case FIXUP_WORD_LOW_FIRST:
      return "a word fix-up fills 2 bytes, low byte first";
    case FIXUP_LONG:
      return "a 24-bit fix-up fills 3 bytes";
    case FIXUP_REL_BYTE:
      return "placeholder FF; a displacement fix-up fills 1 byte";
    // FIXUP_REL_WORD has no case of its own and is told here; a new kind without a case would also
    // be called a two-byte displacement.
    default:
      return "placeholder FF FF; a displacement fix-up fills 2 bytes";
  }
}

// Walks the template with two counters: `position`, the offset of the field's first byte, and
// `operand_number`. In "CD $" the pair is at position 0, and the '$' at position 1 takes operand
// 1. With `placed` null only the fixed bytes are told, read from the template itself.
void Explainer::list_fields(const TableEntry& entry, std::string_view text, const RunBase* placed,
                            const FixupList& fixups) {
  std::string_view encoding = entry.encoding;
  std::string lines;
  std::int32_t position = 0;
  int operand_number = 0;
  for (const TemplateField& field : template_fields(encoding, entry.origin.extended)) {
    std::string_view chars = encoding.substr(field.at, field.length);
    int bytes = field.bytes(encoding);
    std::string line = "    " + quoted(chars);
    if (field.kind == TemplateField::Kind::skipped) {
      if (chars == " ") continue;
      line += " is skipped";
    } else if (field.takes_operand()) {
      // Counts every field that takes an operand, including one that places nothing, so that later
      // fields name the right operand.
      ++operand_number;
      std::optional<std::string_view> operand = operand_of(entry, text, operand_number);
      line += " takes operand " + std::to_string(operand_number) +
              (operand ? " " + quoted(*operand) : std::string(", which the line does not hold"));
      if (bytes == 0) line += " and places nothing";
      if (field.is_signed_byte(encoding)) line += " as a signed byte (-128..127)";
    } else {
      line += field.kind == TemplateField::Kind::lone_digit ? " (the last digit, alone)" : "";
    }
    bool fixed = field.kind == TemplateField::Kind::pair || field.kind == TemplateField::Kind::lone_digit;
    if (!placed && fixed) {
      line += " places " + hex_byte(static_cast<std::uint8_t>(hex_pair_value(chars)));
    } else if (placed && bytes > 0) {
      std::optional<Fixup> fixup;
      for (const Fixup& f : fixups.records()) {
        // A fix-up belongs to the field whose first byte it fills, which is why `position` must
        // advance exactly as the bytes were placed.
        if (f.position == position) fixup = f;
      }
      if (fixup && field.takes_operand()) {
        line += ": " + fixup_name(fixup->kind) + " after the pass";
      } else {
        line += field.takes_operand() ? " and places" : " places";
        for (int b = 0; b < bytes; ++b) {
          line += ' ';
          line += hex_byte(placed->image.at(position + b));
        }
      }
    }
    position += bytes;
    lines += line + "\n";
  }
  // Spaces add no text, so a template made only of them is told as placing nothing.
  out_ += "  template " + quoted(encoding) + (lines.empty() ? ": places nothing\n" : ":\n" + lines);
}

}  // namespace

// Appends the explanation to run.diag.out. Returns 0 when the line assembles, places nothing or is
// a directive, and 1 when it would end in an error.
int explain_line(RunBase& run, const InstructionTable& table, std::string_view text) {
  return Explainer(run, table).explain(text);
}

}  // namespace tolvar
