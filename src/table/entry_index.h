// An index over the instruction table that finds the entries matching a
// source line: a trie over the whole patterns, one node per pattern prefix,
// whose edges are a literal character, "#" or "$" (a pattern never holds
// those two literally). The operand under a marker is stepped over by a
// scan that depends only on the text and the place it starts at, so a
// prefix takes the same characters of a line whatever entry it begins, and
// one depth-first walk from the root reaches every node whose prefix
// matches the line's start: the entries whose pattern ends at a node
// reached exactly at the line's end match it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "table/instruction_table.h"

namespace tolvar {

struct IndexedEntry {
  std::uint32_t rank;  // place in the search order, 0 first
  const TableEntry* entry;
};

// What a marker steps over at a place in the text: where the operand ends,
// and whether "#" takes it (something was stepped over and it fits a byte).
struct MarkerScan {
  std::size_t end;
  bool byte_fits;
};

class EntryIndex {
 public:
  explicit EntryIndex(const InstructionTable& table);

  // Calls visit(entries, count, score) for every pattern that matches the
  // whole text, grouped by pattern: the `count` entries spelling it, in
  // search order, and its match score. scan(index) steps over the operand
  // at index, which is before the text's end.
  template <typename Scan, typename Visit>
  void for_each_match(std::string_view text, Scan& scan, Visit& visit) const {
    walk_from(0, 0, text, scan, visit);
  }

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
  static constexpr std::uint8_t byte_marker = 1;  // the node has a "#" edge
  static constexpr std::uint8_t word_marker = 2;  // the node has a "$" edge
  static constexpr std::uint32_t no_row = UINT32_MAX;
  // Nodes are numbered breadth first, so a node's children sit side by
  // side: its literal edges in byte order, then "#", then "$". The root is
  // node 0 and no node's child.
  struct Node {
    std::uint32_t first_child = 0;
    std::uint32_t complete_begin = 0;  // its entries: entries_ up to the next node's complete_begin
    std::uint32_t row = no_row;        // with two literal edges or more: where its row in rows_ begins
    unsigned char byte = 0;            // the literal edge leading here
    std::uint8_t literal_count = 0;
    std::uint8_t markers = 0;
    std::uint8_t score = 1;  // of a pattern ending here: 1, 1 per "#", 2 per "$"
  };

  // The walk from node `n` at text index `i`; at the text's end neither a
  // literal nor a marker matches.
  template <typename Scan, typename Visit>
  void walk_from(std::uint32_t n, std::size_t i, std::string_view text, Scan& scan, Visit& visit) const {
    for (;; ++i) {
      const Node& node = nodes_[n];
      if (i == text.size()) {
        std::uint32_t begin = node.complete_begin;
        std::uint32_t end = nodes_[n + 1].complete_begin;
        if (begin != end) visit(&entries_[begin], end - begin, int{node.score});
        return;
      }
      if (node.markers != 0) {
        MarkerScan operand = scan(i);
        std::uint32_t child = node.first_child + node.literal_count;
        if (node.markers & byte_marker) {
          if (operand.byte_fits) walk_from(child, operand.end, text, scan, visit);
          ++child;
        }
        if (node.markers & word_marker) walk_from(child, operand.end, text, scan, visit);
      }
      n = literal_child(node, static_cast<unsigned char>(text[i]));
      if (n == 0) return;
    }
  }

  // Gives the nodes with two literal edges or more their rows, once all
  // nodes exist.
  void lay_out_rows();
  // 0 when there is none.
  std::uint32_t literal_child(const Node& node, unsigned char byte) const {
    if (node.literal_count == 1) return nodes_[node.first_child].byte == byte ? node.first_child : 0;
    if (node.row == no_row) return 0;
    unsigned place = rows_[node.row + column_of_[byte]];
    return place == 0 ? 0 : node.first_child + place - 1;
  }

  std::vector<Node> nodes_;  // then one more, whose complete_begin ends the last node's entries
  std::vector<IndexedEntry> entries_;
  // Every byte that a pattern holds literally has a column, the others
  // share column 0; a node's row holds, for each column, 1 + the place of
  // the child among its literal children, or 0 for none.
  std::array<std::uint8_t, 256> column_of_{};
  std::vector<std::uint8_t> rows_;
};

}  // namespace tolvar
