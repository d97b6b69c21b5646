// A template read backwards: at a place of the image, which entries' fixed
// bytes are there, and what their fields hold (a byte, a signed byte, a
// word in the byte order in force, the target of a relative field). An
// entry that places no fixed byte (a table's own DB and DW lines) says
// nothing about code and is never a candidate.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tolvar {

struct TableEntry;
class InstructionTable;

// What one operand-taking field of the template read. A "~" field reads
// nothing: its value is not known.
struct FieldValue {
  char marker = 0;         // "#", "+", "$", "^", "%" or "~"
  std::int32_t value = 0;  // the byte, signed byte, word, or the relative field's target address
  bool known = false;
};

struct DecodedEntry {
  std::size_t length = 0;  // bytes the template places
  std::vector<FieldValue> fields;  // the operand-taking fields, in order
};

enum class DecodeResult { mismatch, cut_short, decoded };

// Reads `entry` over `bytes` (the image from the place on, as far as it
// goes without a gap), the place being at `address`.
DecodeResult decode_entry(const TableEntry& entry, std::span<const std::uint8_t> bytes, std::int32_t address,
                          bool big_endian, DecodedEntry& decoded);

// The entries that place fixed bytes, by the first byte they place when
// the template begins with one; the others (a field first) apart. Each list
// is in search order.
class CandidateIndex {
 public:
  explicit CandidateIndex(const InstructionTable& table);
  // The entries worth decoding at a place whose first byte is `first`:
  // those beginning with it, then those beginning with a field.
  std::span<const TableEntry* const> beginning_with(std::uint8_t first) const { return by_first_[first]; }
  std::span<const TableEntry* const> beginning_with_field() const { return field_first_; }

 private:
  std::array<std::vector<const TableEntry*>, 256> by_first_;
  std::vector<const TableEntry*> field_first_;
};

}  // namespace tolvar
