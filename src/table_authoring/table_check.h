// The table checker behind --check: it reads the entries of the data files
// loaded so far, and their files' lines once more, and reports the traps of
// the data-file format: entries that swallow lines, fields that are cut,
// patterns that no source line can equal, template characters that place
// nothing or something else, templates that take the wrong operands, and
// entries that can never be chosen. Each finding is
// "FILE:LINE: warning: TEXT [kind]" on standard error (a note for the
// kinds that only inform), with "FILE:LINE: note: TEXT" lines where
// another line is involved.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/spaces.h"
#include "table/data_file.h"

namespace tolvar {

class DataFileOpener;
class Diagnostics;
class InstructionTable;

enum class CheckKind : unsigned {
  joined_lines,
  no_bar,
  cut_field,
  unmatchable,
  tab_in_pattern,
  semicolon_in_pattern,
  marker_absorbs,
  skipped_letter,
  template_comment,
  broken_pair,
  lone_digit,
  undeclared_tilde,
  undeclared_signed,
  undeclared_field,
  missing_operand,
  fixed_operand,
  byte_label,
  word_from_byte,
  unused_operand,
  shadowed,
  never_chosen,
  directive,
};
inline constexpr unsigned check_kind_count = 22;

std::string_view check_kind_name(CheckKind kind);
std::optional<CheckKind> check_kind_named(std::string_view name);
// A kind that informs rather than warns: printed as a note, and no reason
// for status 1.
bool is_note_kind(CheckKind kind);

// The kinds --check-ignore has named, one bit each.
class CheckKindSet {
 public:
  void add(CheckKind kind) { bits_ |= bit(kind); }
  bool has(CheckKind kind) const { return (bits_ & bit(kind)) != 0; }

 private:
  static std::uint32_t bit(CheckKind kind) { return std::uint32_t{1} << static_cast<unsigned>(kind); }
  std::uint32_t bits_ = 0;
};

struct CheckNote {
  std::uint16_t file;
  std::uint32_t line;
  std::string text;
};

struct Finding {
  CheckKind kind;
  std::uint16_t file;  // a data file of the table, by number
  std::uint32_t line;  // where the entry starts
  std::string text;
  std::vector<CheckNote> notes;
  // fixed-operand: the operand the field takes, by number, and its text.
  int operand_number = 0;
  std::string operand_text;
};

// The findings for every data-file entry of the table, by file (in load
// order), line and kind. `layouts` holds, for each data file by number, what
// the loader saw of its entries (file order); a file without layouts is
// checked without them. `comment_delimiter` is the one in force, and
// `rule` the space rule of the source dialect in force.
std::vector<Finding> check_table(const InstructionTable& table, const std::vector<std::vector<EntryLayout>>& layouts,
                                 std::string_view comment_delimiter, SpaceRule rule = SpaceRule::classic);

// The report lines of one finding, appended.
void append_finding(std::string& report, const InstructionTable& table, const Finding& finding);

// The whole --check: re-reads every data file of the table through the
// opener for its layouts, writes the report on standard error and returns
// the status: 1 when a warning was written, else 0.
int run_table_check(Diagnostics& diag, const InstructionTable& table, DataFileOpener& opener,
                    std::string_view comment_delimiter, SpaceRule rule, CheckKindSet ignored);

}  // namespace tolvar
