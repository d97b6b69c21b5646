// Choosing the table entry for a source line. A pattern's "#" and "$" (and
// "&" in a declared file, table/pattern_markers.h) each stand for one
// operand, stepped over by scan_operand; every other pattern
// character must equal the line's. Of the first two matching entries in
// search order the lower score wins; a marker-free exact match wins at once.
#pragma once

#include <array>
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

// The same in the extended dialect for an operand that is one primary
// (operand/primary.h), "-" before one, or "<X" or ">X" of one: a value
// known now is its size, a name not known yet counts as a label, and "<X"
// or ">X" is the low or the high byte of X's value (0 while X is not known:
// it always fits a byte).
std::int32_t scan_extended_operand(std::string_view text, std::size_t& index, const KnownNames& names);

// Whether "#" takes an operand of this size value (one that fits a byte).
bool byte_marker_takes(std::int32_t size);

// 0 for no match, else 1 + 1 per "#" + 2 per "$" (+ 1 per "&" of a pattern
// from a declared file: `extended`).
int match_pattern(std::string_view pattern, std::string_view text, bool extended = false);

// Null when no entry matches. The matching entries are found by one walk
// through the table's index.
const TableEntry* find_best_entry(const InstructionTable& table, std::string_view text);

// The same choice by trying every entry in search order.
const TableEntry* find_best_entry_linear(const InstructionTable& table, std::string_view text);

// Both in the extended dialect. An operand is scanned by
// scan_extended_operand, or in the full build, where it goes on with an
// operator, it is an expression: it may end at every place where a
// complete expression ends (parentheses balanced), and a marker takes each
// reading that lets the rest of the pattern match. An expression never
// starts with "(", which belongs to the pattern. When no entry matches and
// a value waited for a later name, the choice is made again with such a
// value fitting a byte: a later name fills a byte field where no form with
// a word field matches.
const TableEntry* find_best_entry(const InstructionTable& table, std::string_view text, const KnownNames& names);
const TableEntry* find_best_entry_linear(const InstructionTable& table, std::string_view text,
                                         const KnownNames& names);
// `later_fits_byte`: as in the second round of the choice.
int match_pattern(std::string_view pattern, std::string_view text, const KnownNames& names,
                  bool later_fits_byte = false, bool extended = false);

// The extended choice, and whether every operand the walk met was of a
// classic shape (a number, a name, "<X" or ">X" of one, "$( )"): the
// classic operand cursor then takes the chosen entry's operands as its
// markers read them.
struct ExtendedChoice {
  const TableEntry* entry = nullptr;
  bool classic_operands = false;
  bool second_round = false;  // made with a later name fitting a byte
};
ExtendedChoice find_extended_choice(const InstructionTable& table, std::string_view text, const KnownNames& names);

// The operands that the markers of `pattern` take from `text`, in order,
// by the extended rule; the shortest reading of each that lets the rest
// match. For a pattern that matches the text (the chosen entry's); empty
// when it does not.
class MarkerOperands {
 public:
  std::size_t count() const { return count_; }
  // Operand k as a part of the text the operands were taken from.
  std::string_view operand(std::string_view text, std::size_t k) const {
    return text.substr(extents_[k].begin, extents_[k].length);
  }
  void add(std::size_t begin, std::size_t length) {
    extents_[count_++] = Extent{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(length)};
  }
  void drop_last() { --count_; }
  void clear() { count_ = 0; }

 private:
  struct Extent {
    std::uint32_t begin;
    std::uint32_t length;
  };
  std::size_t count_ = 0;
  // Filled up to count_ only: a pattern holds at most 30 markers.
  std::array<Extent, 32> extents_;
};
MarkerOperands marker_operands(std::string_view pattern, std::string_view text, const KnownNames& names,
                              bool extended = false);

}  // namespace tolvar
