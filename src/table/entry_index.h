// An index over the instruction table that finds the entries matching a
// source line. It begins as a trie over the whole patterns, one node per
// pattern prefix, whose edges are a literal character, "#", "$" or, in a
// declared file's pattern, "&" (a pattern never holds those literally). The operand under a marker is
// stepped over by a scan that depends only on the text and the place it
// starts at, so a prefix takes the same characters of a line whatever
// entry it begins, and one depth-first walk from the root reaches every
// node whose prefix matches the line's start: the entries whose pattern
// ends at a node reached exactly at the line's end match it. An operand
// takes a node's "$" edge, and its "#" edge too when it fits a byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "table/instruction_table.h"

namespace tolvar {

struct IndexedEntry {
  std::uint32_t rank;   // place in the search order, 0 first
  std::uint32_t score;  // of a match: 1, 1 per "#" and "&", 2 per "$"
  const TableEntry* entry;
};

// What a marker steps over at a place in the text: where the operand ends,
// whether "#" takes it (something was stepped over and it fits a byte) and
// whether "&" does (something was stepped over, too wide for a word).
struct MarkerScan {
  std::size_t end;
  bool byte_fits;
  bool long_fits = false;
};

class EntryIndex {
 public:
  explicit EntryIndex(const InstructionTable& table);

  // The edges an operand may take: "#", taken when it fits a byte, "$",
  // taken by any operand, and a declared file's "&", taken when it is too
  // wide for a word.
  static constexpr std::uint8_t byte_edge = 1;
  static constexpr std::uint8_t word_edge = 2;
  static constexpr std::uint8_t long_edge = 4;

  // Calls visit(entries, count) with every entry that matches the whole
  // text, in groups: the `count` entries of one node of the index, in
  // search order, each with its match score. Every entry comes once.
  // scan(index) steps over the operand at index, which is before the
  // text's end.
  template <typename Scan, typename Visit>
  [[gnu::always_inline]] void for_each_match(std::string_view text, Scan& scan, Visit& visit) const {
    walk(text, scan, visit);
  }

  // The same where an operand may end at several places (a line with an
  // operand expression): scan(index) gives a sequence of MarkerScan, one
  // for each place, and an entry may come more than once.
  template <typename ScanEnds, typename Visit>
  void for_each_match_of_ends(std::string_view text, ScanEnds& scan, Visit& visit) const {
    struct Place {
      std::uint32_t node;
      std::size_t index;
    };
    std::vector<Place> waiting;
    const Node* nodes = nodes_.data();
    const Node* node = nodes;
    std::size_t i = 0;
    if (std::uint32_t start = start_node(text)) {
      node = nodes + start;
      i = start_depth;
    }
    for (;;) {
      if (i == text.size()) {
        std::uint32_t begin = node->complete_begin;
        std::uint32_t end = node[1].complete_begin;
        if (begin != end) visit(&entries_[begin], end - begin);
      } else {
        if (std::uint8_t markers = node->markers) {
          std::uint32_t byte_child = node->first_child + node->literal_count;
          std::uint32_t word_child = byte_child + (markers & byte_edge);
          std::uint32_t long_child = word_child + ((markers & word_edge) >> 1);
          for (const MarkerScan& operand : scan(i)) {
            if (operand.byte_fits && (markers & byte_edge)) waiting.push_back(Place{byte_child, operand.end});
            if (markers & word_edge) waiting.push_back(Place{word_child, operand.end});
            if (operand.long_fits && (markers & long_edge)) waiting.push_back(Place{long_child, operand.end});
          }
        }
        unsigned place = rows_[node->row + column_of_[static_cast<unsigned char>(text[i])]];
        if (place != 0) {
          node = nodes + node->first_child + place - 1;
          ++i;
          continue;
        }
      }
      if (waiting.empty()) return;
      node = nodes + waiting.back().node;
      i = waiting.back().index;
      waiting.pop_back();
    }
  }

  // The classic choice for a text that spells a marker-free pattern whole
  // depends on the text alone, so it is made once and kept here. The place
  // that keeps it (null until it is made: such a text always has a match),
  // or null when the text spells no marker-free pattern of up to 16 bytes.
  const TableEntry** kept_choice(std::string_view text) const {
    if (!may_keep_choice(text)) return nullptr;
    ExactKey key = key_of(text);
    for (std::size_t slot = exact_slot(key);; slot = (slot + 1) & slot_mask_) {
      std::uint32_t place = slots_[slot];
      if (place == 0) return nullptr;
      const Exact& exact = exact_[place - 1];
      if (exact.key.head == key.head && exact.key.tail == key.tail && exact.key.size == key.size) return &exact.choice;
    }
  }

  // False when kept_choice(text) is null for the text's size alone.
  bool may_keep_choice(std::string_view text) const { return text.size() <= exact_longest_; }

  // The entries that match `text` by the classic scan, in search order.
  class Candidates {
   public:
    Candidates(const EntryIndex& index, std::string_view text);
    // Null once every candidate has been handed out.
    const IndexedEntry* next() { return next_ < matches_.size() ? &matches_[next_++] : nullptr; }

   private:
    std::vector<IndexedEntry> matches_;
    std::size_t next_ = 0;
  };

 private:
  // Nodes are numbered breadth first, so a node's children sit side by
  // side: its literal edges in byte order, then the byte edge, the word
  // edge and the long edge. The root is node 0 and no node's child.
  struct Node {
    std::uint32_t first_child = 0;
    std::uint32_t complete_begin = 0;  // its entries: entries_ up to the next node's complete_begin
    std::uint32_t row = 0;             // where its row in rows_ begins
    unsigned char byte = 0;            // the literal edge leading here
    std::uint8_t literal_count = 0;
    std::uint8_t markers = 0;          // its operand edges
  };

  // Depth first, without recursion: an operand edge's child waits on a
  // stack while the literal edge is followed. The nodes waiting were put
  // there by nodes on the path to the current one, at most three by each,
  // and a path passes at most pattern_chars nodes with edges.
  template <typename Scan, typename Visit>
  [[gnu::always_inline]] void walk(std::string_view text, Scan& scan, Visit& visit) const {
    struct Place {
      std::uint32_t node;
      std::uint32_t index;
    };
    Place waiting[3 * TableEntry::pattern_chars + 3];
    std::size_t waiting_count = 0;
    // Held apart from the members: visit's stores cannot change them.
    const Node* nodes = nodes_.data();
    const std::uint8_t* rows = rows_.data();
    const std::uint8_t* column_of = column_of_.data();
    const Node* node = nodes;
    std::size_t i = 0;
    if (std::uint32_t start = start_node(text)) {
      node = nodes + start;
      i = start_depth;
    }
    for (;;) {
      if (i == text.size()) {
        std::uint32_t begin = node->complete_begin;
        std::uint32_t end = node[1].complete_begin;
        if (begin != end) visit(&entries_[begin], end - begin);
      } else {
        if (std::uint8_t markers = node->markers) {
          MarkerScan operand = scan(i);
          auto end = static_cast<std::uint32_t>(operand.end);
          std::uint32_t child = node->first_child + node->literal_count;
          std::uint32_t byte_child = child;
          child += markers & byte_edge;
          if (operand.byte_fits && (markers & byte_edge)) waiting[waiting_count++] = Place{byte_child, end};
          if (markers & word_edge) waiting[waiting_count++] = Place{child, end};
          if (operand.long_fits && (markers & long_edge)) {
            waiting[waiting_count++] = Place{child + ((markers & word_edge) >> 1), end};
          }
        }
        unsigned place = rows[node->row + column_of[static_cast<unsigned char>(text[i])]];
        if (place != 0) {
          node = nodes + node->first_child + place - 1;
          ++i;
          continue;
        }
      }
      if (waiting_count == 0) return;
      --waiting_count;
      node = nodes + waiting[waiting_count].node;
      i = waiting[waiting_count].index;
    }
  }

  // Most walks begin with the same few literal steps, each a row lookup:
  // the nodes start_depth bytes deep whose path there passes no marker
  // edge are found at once by those bytes, in an open-addressing hash
  // table.
  static constexpr std::size_t start_depth = 4;
  struct Start {
    std::uint32_t bytes = 0;  // the four bytes as they lie in memory
    std::uint32_t node = 0;  // 0: a free slot
  };
  // The node to begin the walk of `text` at, or 0 for the root.
  std::uint32_t start_node(std::string_view text) const {
    if (text.size() < start_depth) return 0;
    std::uint32_t bytes;
    std::memcpy(&bytes, text.data(), start_depth);
    for (std::size_t slot = start_slot(bytes);; slot = (slot + 1) & start_mask_) {
      const Start& start = starts_[slot];
      if (start.node == 0 || start.bytes == bytes) return start.node;
    }
  }
  // The product's top bits, which every byte reaches.
  std::size_t start_slot(std::uint32_t bytes) const {
    return std::uint64_t{static_cast<std::uint32_t>(bytes * 0x9E3779B1u)} >> start_shift_;
  }
  // Gives every node its row, once all nodes exist.
  void lay_out_rows();
  // Fills starts_ once all nodes exist.
  void lay_out_starts();
  // Gives every marker-free pattern of up to exact_most bytes a place in
  // exact_ and slots_.
  void lay_out_exact();

  // A text of up to 16 bytes, whole: its first and its last eight bytes
  // (four and four when shorter, one by one below four) and its size.
  static constexpr std::size_t exact_most = 16;
  struct ExactKey {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::size_t size = 0;
  };
  static ExactKey key_of(std::string_view text) {
    ExactKey key;
    const char* bytes = text.data();
    key.size = text.size();
    if (key.size >= 8) {
      std::memcpy(&key.head, bytes, 8);
      std::memcpy(&key.tail, bytes + key.size - 8, 8);
    } else if (key.size >= 4) {
      std::uint32_t low = 0;
      std::uint32_t high = 0;
      std::memcpy(&low, bytes, 4);
      std::memcpy(&high, bytes + key.size - 4, 4);
      key.head = std::uint64_t{high} << 32 | low;
    } else {
      for (std::size_t k = 0; k < key.size; ++k) key.head = key.head << 8 | static_cast<unsigned char>(bytes[k]);
    }
    return key;
  }
  // The top bits of the sum of two products, which every byte of the key
  // reaches.
  std::size_t exact_slot(const ExactKey& key) const {
    std::uint64_t mixed = key.head * 0x9E3779B97F4A7C15u + (key.tail + key.size) * 0xC2B2AE3D27D4EB4Fu;
    return static_cast<std::size_t>(mixed >> slot_shift_);
  }
  std::vector<Node> nodes_;  // then one more, whose complete_begin ends the last node's entries
  std::vector<IndexedEntry> entries_;
  // Every byte that a pattern holds literally has a column, the others
  // share column 0; a node's row holds, for each column, 1 + the place of
  // the child among its literal children, or 0 for none. The nodes with no
  // literal edge share a row of zeros, those with one edge share the row
  // that has a 1 in that edge's column only.
  std::array<std::uint8_t, 256> column_of_{};
  std::vector<std::uint8_t> rows_;
  std::vector<Start> starts_;  // a power of two, at most half full
  std::size_t start_mask_ = 0;
  unsigned start_shift_ = 32;  // 32 less the bits of a slot number
  // The marker-free patterns, each once, in an open-addressing hash table:
  // a slot holds 1 + the pattern's place in exact_, or 0 when free.
  struct Exact {
    ExactKey key;
    mutable const TableEntry* choice = nullptr;
  };
  std::vector<Exact> exact_;
  std::vector<std::uint32_t> slots_;  // a power of two, at most half full
  std::size_t slot_mask_ = 0;
  unsigned slot_shift_ = 64;  // 64 less the bits of a slot number
  std::size_t exact_longest_ = 0;  // the size of the longest text in exact_
};

}  // namespace tolvar
