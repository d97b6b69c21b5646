/*
 * Decides whether a word may name a macro: its spelling is checked first, then the directives,
 * then the table's mnemonics, and the first objection met is the one returned.
 */
#include "expansion/macro_names.h"

#include <array>

#include "expansion/directive_words.h"
#include "table/instruction_table.h"

namespace tolvar {
namespace {

bool is_name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

}  // namespace

std::span<const std::string_view> line_directive_words() { return line_directives; }

bool is_macro_name(std::string_view name) {
  if (name.empty() || !is_name_start(name[0])) return false;
  for (char c : name) {
    if (!is_name_char(c)) return false;
  }
  return true;
}

std::string_view macro_name_problem(std::string_view name, const InstructionTable& table) {
  if (!is_macro_name(name)) return "Bad macro name";
  bool directive = directive_of(name) != Directive::none;
  // A match here or in directive_of is enough to refuse the name.
  for (std::string_view word : line_directives) directive = directive || same_regardless_of_case(name, word);
  if (directive) return "Macro name is a directive";
  for (const TableEntry& entry : table.search_order()) {
    std::string_view pattern = entry.pattern;
    // The mnemonic is the pattern up to its first space; a pattern without a space is compared
    // whole, since find then gives npos.
    if (same_regardless_of_case(pattern.substr(0, pattern.find(' ')), name)) return "Macro name is a mnemonic";
  }
  return {};
}

}  // namespace tolvar
