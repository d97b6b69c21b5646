// A template read backwards: at a place of the image, which entries' fixed
// bytes are there, and what their fields hold (a byte, a signed byte, a
// word in the byte order in force, the target of a relative field). An
// entry that places no fixed byte (a table's own DB and DW lines) says
// nothing about code and is never a candidate.
#pragma once

#include <utility>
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

// The entries that place fixed bytes, found by them: a tree whose edges
// are a template's bytes in order, each a fixed byte or a field of 1 or 2
// bytes whatever they hold, an entry at the node of its last fixed byte.
// Walking the tree over the image finds exactly the entries whose fixed
// bytes are all there.
class CandidateIndex {
 public:
  explicit CandidateIndex(const InstructionTable& table);
  // The entries whose fixed bytes are all at the start of `bytes`, in
  // search order; valid until the next call.
  std::span<const TableEntry* const> candidates(std::span<const std::uint8_t> bytes) const;
  // After candidates(): some entry's fixed bytes matched as far as the
  // bytes went, and it needs more.
  bool cut_short() const { return cut_short_; }

 private:
  struct Ranked {
    std::size_t rank;  // place in search order
    const TableEntry* entry;
  };
  // An edge's label: a fixed byte 0..255, or field_edge + its width.
  static constexpr std::uint16_t field_edge = 256;
  struct Node {
    std::vector<std::pair<std::uint16_t, std::uint32_t>> children;  // by label
    std::vector<Ranked> entries;  // whose last fixed byte is the edge leading here
  };
  std::uint32_t child(std::uint32_t node, std::uint16_t label);
  void walk(std::uint32_t node, std::span<const std::uint8_t> bytes, std::size_t at) const;

  std::vector<Node> nodes_;  // node 0 is the root
  mutable std::vector<Ranked> scratch_;  // the candidates being gathered
  mutable std::vector<const TableEntry*> found_;
  mutable bool cut_short_ = false;
};

}  // namespace tolvar
