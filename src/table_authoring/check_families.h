// The checks of --check, one function per family of findings; table_check.cc
// runs them over the table and orders what they find.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/spaces.h"
#include "table/data_file.h"
#include "table/instruction_table.h"
#include "table_authoring/report_text.h"
#include "table_authoring/table_check.h"

namespace tolvar {

// Collects findings; a note belongs to the finding added last.
class Findings {
 public:
  void add(CheckKind kind, const TableEntry& entry, std::string text);
  void note(const TableEntry& entry, std::string text);
  void note_line(std::uint16_t file, std::uint32_t line, std::string text);
  std::vector<Finding>& all() { return all_; }

 private:
  std::vector<Finding> all_;
};

// An entry as the checks see it: its place in the search order and what
// the loader saw of it (null when its file could not be read alike again).
struct CheckedEntry {
  const TableEntry* entry;
  std::size_t rank;
  const EntryLayout* layout;
};

// Lines swallowed into a pattern, a file's last entry without "|", fields
// cut to 30 and 15 characters or ended by a NUL byte.
void check_layout(const CheckedEntry& checked, Findings& findings);

// Patterns that no normalised source line equals (by the rule of the
// source dialect in force), tabs, and markers followed by a character that
// the operand scan takes along.
void check_pattern(const TableEntry& entry, std::string_view comment_delimiter, SpaceRule rule,
                   Findings& findings);
// True when some source line, normalised, can equal the pattern's fixed
// characters (the checks of the choice skip the other entries).
bool pattern_can_be_a_line(std::string_view pattern, std::string_view comment_delimiter, SpaceRule rule);

// Template characters that place nothing, or bytes that were not meant.
void check_template(const TableEntry& entry, Findings& findings);

// Template fields against the operands of the lines the pattern matches.
void check_operands(const TableEntry& entry, Findings& findings);

// Entries that can never be chosen, and entries that take the lines of a
// built-in directive. `entries` is in search order; an entry is named by
// its place there.
class ChoiceFindings {
 public:
  ChoiceFindings(const InstructionTable& table, const std::vector<CheckedEntry>& entries,
                 std::string_view comment_delimiter, SpaceRule rule);
  // Adds the findings of the entry at `place`.
  void tell(std::size_t place, Findings& findings) const;

 private:
  struct Record {
    std::size_t place;
    CheckKind kind;  // shadowed or never_chosen
    const TableEntry* first;
    const TableEntry* second;  // never_chosen only
  };
  void find_shadowed(const std::vector<std::size_t>& by_pattern, std::vector<bool>& shadowed);
  void find_exact_winners(std::size_t place);
  void find_covered(const std::vector<std::size_t>& by_shape, const std::vector<bool>& shadowed);

  const InstructionTable& table_;
  const std::vector<CheckedEntry>& entries_;
  std::vector<Record> records_;  // by place
};

}  // namespace tolvar
