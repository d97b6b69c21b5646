// Fields whose value is known only after the pass: label references,
// constant expressions and (extended dialect) operand expressions. The pass records them; resolve_fixups fills them,
// the one recorded last first, with the origin in force at the end.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/source_map.h"
#include "symbols/chunked_array.h"
#include "symbols/text_arena.h"
#include "edition.h"

namespace tolvar {

struct RunBase;
class LabelTable;

enum FixupKind : std::uint8_t {
  FIXUP_REL_BYTE = 0,  // "^": displacement from the byte after the field, -127..127
  FIXUP_WORD = 1,      // "$": low 16 bits of the value
  FIXUP_REL_WORD = 2,  // "%": low 16 bits of the displacement from the byte after the field
  FIXUP_BYTE = 3,      // "#": low 8 bits of a constant expression
  FIXUP_SIGNED_BYTE = 4,  // "+" of a declared file: low 8 bits, -128..127 expected
  FIXUP_WORD_HIGH_FIRST = 5,  // ">" of a declared file: low 16 bits, high byte first
  FIXUP_WORD_LOW_FIRST = 6,   // "<" of a declared file: low 16 bits, low byte first
  FIXUP_LONG = 7,             // "&" of a declared file: low 24 bits in the run's byte order
};

// Bytes a fix-up of `kind` fills.
inline int fixup_width(FixupKind kind) {
  if (kind == FIXUP_LONG) return 3;
  return kind == FIXUP_WORD || kind == FIXUP_REL_WORD || kind == FIXUP_WORD_HIGH_FIRST || kind == FIXUP_WORD_LOW_FIRST
             ? 2
             : 1;
}

// The operand's text as the fix-up list keeps it: a view, which converts
// to a string where a copy is wanted.
struct FixupOperand : std::string_view {
  operator std::string() const { return std::string(static_cast<std::string_view>(*this)); }
};

struct Fixup {
  FixupOperand operand;
  std::int32_t position;
  FixupKind kind;
  // The characters that a rewrite of the line put into the operand (a
  // local label's scope): the operand as written is shorter by them.
  std::uint16_t added;
  SourceSpot spot;  // where the operand stands in the source
};

// The fix-ups in recording order, the operands' characters in a text arena.
class FixupRecords {
 public:
  using Iterator = IndexIterator<FixupRecords>;

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  const Fixup& at(std::size_t index) const {
    if (index >= size()) throw std::out_of_range("no such fix-up");
    return (*this)[index];
  }
  const Fixup& operator[](std::size_t index) const { return records_[index]; }
  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, size()); }
  // Throws std::bad_alloc when memory runs out.
  void push_back(std::string_view operand, std::int32_t position, FixupKind kind, SourceSpot spot,
                 std::uint16_t added = 0) {
    records_.push_back(Fixup{{operands_.keep(operand)}, position, kind, added, spot});
  }
  void clear() {
    records_.clear();
    operands_.clear();
    addresses_.clear();
  }
  // The address that "*" stands for in the last fix-up recorded: the
  // address of its line's first byte.
  void note_line_address(std::int32_t address) {
    addresses_.push_back(LineAddress{size() - 1, address});
  }
  // That address for fix-up `index`, if one was noted.
  std::optional<std::int32_t> line_address(std::size_t index) const;

 private:
  struct LineAddress {
    std::size_t index;
    std::int32_t address;
  };
  ChunkedArray<Fixup, 256> records_;
  TextArena operands_;
  // Only the fix-ups whose operand holds "*", in recording order: the
  // others pay nothing for it.
  std::vector<LineAddress> addresses_;
};

class FixupList {
 public:
  // `written` is how many characters of the normalised line the operand
  // stands for, when a rewrite made it longer.
  void add_fixup(std::string_view operand, std::int32_t position, FixupKind kind, SourceSpot spot = {},
                 std::size_t written = 0);
  // The same for an operand of the extended dialect, kept whole (up to a
  // line's length), with the address "*" stands for where it holds one.
  void add_extended_fixup(std::string_view operand, std::int32_t position, FixupKind kind, SourceSpot spot,
                          std::optional<std::int32_t> line_address, std::size_t written = 0);
  void release_fixups() { records_.clear(); }
  // The most characters of an operand that a fix-up keeps; the extended
  // dialect keeps more (a local label's full name, "<" or ">" in front).
  std::size_t operand_chars = edition::fixup_operand_chars;
  // In recording order; resolution walks it backwards.
  const FixupRecords& records() const { return records_; }

 private:
  FixupRecords records_;
};

// Fills every recorded field from the labels and the expressions.
void resolve_fixups(RunBase& run, const FixupList& fixups, const LabelTable& labels);
// The same, telling in `resolving` the number of the fix-up being filled
// (the failing one when a value fails).
void resolve_fixups(RunBase& run, const FixupList& fixups, const LabelTable& labels, std::size_t& resolving);

}  // namespace tolvar
