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
  // the runs met on the text's path through the trie.
  class Candidates {
   public:
    Candidates(const EntryIndex& index, std::string_view text);
    // Null once every candidate has been handed out.
    const IndexedEntry* next();

   private:
    // A prefix is at most 30 characters: one run per depth below the text's
    // end, and the complete patterns at its end.
    static constexpr std::size_t max_runs = TableEntry::pattern_chars + 2;
    const EntryIndex& index_;
    std::array<Run, max_runs> runs_;  // the first run_count_ are in use
    std::size_t run_count_ = 0;
  };

 private:
  // The entries that a trie node owns.
  struct Node {
    Run continued{};  // prefix ends here and a marker follows
    Run complete{};   // the whole pattern ends here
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
  void grow();
  // The hash of a prefix one byte longer than the one hashed to `hash`.
  static std::uint64_t extend(std::uint64_t hash, unsigned char byte) { return (hash + byte + 1) * 0x9E3779B97F4A7C15u; }
  // Null when there is none.
  const Edge* edge(std::uint32_t parent, unsigned char byte, std::uint64_t hash) const;

  std::vector<IndexedEntry> entries_;  // a run for each node and kind, each in search order
  Node root_;                          // the empty prefix, node number 0
  std::uint32_t node_count_ = 1;
  std::vector<Edge> edges_;  // a power of two, at most half full
};

}  // namespace tolvar
