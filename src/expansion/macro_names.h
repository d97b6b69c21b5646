// What may name a macro or a parameter: a letter or "_", then letters,
// digits and "_"; and the names that may not, because a line would mean
// something else by them.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace tolvar {

class InstructionTable;

// The extended dialect's lines that no table entry describes.
inline constexpr std::array<std::string_view, 5> line_directives = {"EQU", "INCLUDE", "DB", "DW", "DS"};

bool is_macro_name(std::string_view name);

// The extended dialect's lines that no table entry describes: EQU,
// INCLUDE, DB, DW and DS.
std::span<const std::string_view> line_directive_words();

// Why `name` cannot name a macro ("Macro name is a directive", ...), or
// empty when it can. The table's mnemonics are compared as the matcher
// reads them, regardless of case.
std::string_view macro_name_problem(std::string_view name, const InstructionTable& table);

}  // namespace tolvar
