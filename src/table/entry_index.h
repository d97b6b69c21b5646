// An index over the instruction table that hands out, for a source line, only
// the entries that can match it, in search order. An entry can match a line
// only if its literal prefix (the pattern up to its first "#" or "$") begins
// the line, and a marker-free pattern only a line equal to it; the index is a
// trie over those prefixes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "table/instruction_table.h"

namespace tolvar {

struct IndexedEntry {
  std::uint32_t rank;            // place in the search order, 0 first
  std::uint32_t prefix_length;   // characters before the first marker
  const TableEntry* entry;
};

class EntryIndex {
 public:
  explicit EntryIndex(const InstructionTable& table);

  // A run of `entries_`, in search order.
  struct Run {
    std::uint32_t begin;
    std::uint32_t end;
  };

  // Walks the entries that can match `text` in search order: the merge of
  // two runs, the entries of the text's path through the trie that need
  // more characters than the path holds, and those equal to the text.
  class Candidates {
   public:
    Candidates(const EntryIndex& index, std::string_view text);
    // Null once every candidate has been handed out.
    const IndexedEntry* next();
    // A text that spells a marker-free pattern whole ends at the pattern's
    // node, and its candidates are that node's alone: the choice made for
    // the text once holds for every later time. The place that keeps it
    // (null until it is made), or null for any other text.
    const TableEntry** kept_choice() const { return kept_choice_; }

   private:
    const EntryIndex& index_;
    const TableEntry** kept_choice_ = nullptr;
    Run longer_{};  // prefix ends on the path, before the text's end
    Run equal_{};   // marker-free pattern equal to the text
  };

 private:
  // The entries that a trie node owns. A line whose path through the trie
  // goes on past the node, or stops there with characters left, can match
  // every entry of `path`: those whose prefix ends at the node or above it
  // and is followed by a marker. The runs of nodes that add no such entry
  // are their parent's; only the others are stored, each a merge of the
  // parent's run and the node's own entries.
  struct Node {
    Run path{};      // in search order
    Run complete{};  // the whole pattern ends here
    mutable const TableEntry* choice = nullptr;  // for the text that ends here, once made
  };
  // The trie's edges in an open-addressing hash table, placed by a hash of
  // the whole prefix they lead to, each holding the node it leads to: the
  // slots a line's path visits follow from the line alone, so their loads
  // need not wait for one another.
  struct Edge {
    std::uint32_t parent_plus_one = 0;  // 0: a free slot
    std::uint32_t byte = 0;
    std::uint32_t child = 0;      // the node's number, which its own edges name
    std::uint32_t hash_high = 0;  // where the edge belongs when the table grows
    Node node;
  };

  // The number of the node for `prefix`, made with the nodes before it
  // where they are missing.
  std::uint32_t node_made(std::string_view prefix);
  // The child's number, the child made first if there is none.
  std::uint32_t child_made(std::uint32_t parent, unsigned char byte, std::uint64_t hash);
  // Gives every node its runs in entries_ once all nodes exist.
  void lay_out_runs(const std::vector<IndexedEntry>& in_order, const std::vector<std::uint32_t>& node_of);
  // Every node's path run, parents before children.
  void lay_out_paths(const std::vector<Node*>& nodes, const std::vector<IndexedEntry>& in_order,
                     const std::vector<std::uint32_t>& node_of);
  void grow();
  // The hash of a prefix one byte longer than the one hashed to `hash`.
  static std::uint64_t extend(std::uint64_t hash, unsigned char byte) { return (hash + byte + 1) * 0x9E3779B97F4A7C15u; }
  // Null when there is none.
  const Edge* edge(std::uint32_t parent, unsigned char byte, std::uint64_t hash) const;

  std::vector<IndexedEntry> entries_;  // the complete runs, then the stored path runs, each in search order
  Node root_;                          // the empty prefix, node number 0
  std::uint32_t node_count_ = 1;
  std::vector<Edge> edges_;  // a power of two, at most half full
};

}  // namespace tolvar
