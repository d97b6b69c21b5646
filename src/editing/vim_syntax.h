// A Vim syntax file made from the loaded tables: the first words of their
// patterns as mnemonics, the letters-only words of their operands as
// registers, the dialect's directives, numbers, labels, comments and (in
// the extended dialect) strings, character literals and macro parameters.
#pragma once

#include <string>
#include <string_view>

namespace tolvar {

class InstructionTable;

// What the highlighting depends on besides the table.
struct SyntaxDialect {
  std::string_view comment_delimiter;
  bool extended = false;
};

std::string vim_syntax(const InstructionTable& table, const SyntaxDialect& dialect);

}  // namespace tolvar
