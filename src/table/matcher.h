// Choosing the table entry for a source line. A pattern's "#" and "$" each
// stand for one operand, stepped over by scan_operand; every other pattern
// character must equal the line's. Of the first two matching entries in
// search order the lower score wins; a marker-free exact match wins at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/known_names.h"

namespace tolvar {

struct TableEntry;
class InstructionTable;

// Steps over one operand at `index` and returns its size value: a literal's
// value, 4095 for a label reference or an expression holding "@", 1 for any
// other expression. Never steps past the end of the text.
std::int32_t scan_operand(std::string_view text, std::size_t& index);

// The same in the extended dialect: a known name's size is its value, and
// "<X" or ">X" is the low or the high byte of X's value (0 while X is not
// known: it always fits a byte).
std::int32_t scan_extended_operand(std::string_view text, std::size_t& index, const KnownNames& names);

// Whether "#" takes an operand of this size value (one that fits a byte).
bool byte_marker_takes(std::int32_t size);

// 0 for no match, else 1 + 1 per "#" + 2 per "$".
int match_pattern(std::string_view pattern, std::string_view text);

// Null when no entry matches. The matching entries are found by one walk
// through the table's index.
const TableEntry* find_best_entry(const InstructionTable& table, std::string_view text);

// The same choice by trying every entry in search order.
const TableEntry* find_best_entry_linear(const InstructionTable& table, std::string_view text);

// Both in the extended dialect, operands scanned by scan_extended_operand.
const TableEntry* find_best_entry(const InstructionTable& table, std::string_view text, const KnownNames& names);
const TableEntry* find_best_entry_linear(const InstructionTable& table, std::string_view text,
                                         const KnownNames& names);
int match_pattern(std::string_view pattern, std::string_view text, const KnownNames& names);

}  // namespace tolvar
