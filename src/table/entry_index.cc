#include "table/entry_index.h"

#include <algorithm>
#include <string_view>

namespace tolvar {

// Two passes over the entries in search order, no sorting: the first finds
// or makes every entry's trie node, the second gives each node its runs
// side by side in entries_, filled in search order.
EntryIndex::EntryIndex(const InstructionTable& table) {
  edges_.resize(16);
  std::vector<IndexedEntry> in_order;
  std::vector<std::uint32_t> node_of;
  in_order.reserve(table.size());
  node_of.reserve(table.size());
  for (std::size_t rank = 0; rank < table.size(); ++rank) {
    const TableEntry& entry = table.in_search_order(rank);
    std::string_view pattern = entry.pattern;
    auto marker = std::find_if(pattern.begin(), pattern.end(), [](char c) { return c == '#' || c == '$'; });
    auto prefix = static_cast<std::size_t>(marker - pattern.begin());
    in_order.push_back(IndexedEntry{static_cast<std::uint32_t>(rank), static_cast<std::uint32_t>(prefix), &entry});
    node_of.push_back(node_made(pattern.substr(0, prefix)));
  }
  lay_out_runs(in_order, node_of);
}

std::uint32_t EntryIndex::node_made(std::string_view prefix) {
  std::uint32_t node = 0;
  std::uint64_t hash = 0;
  for (char c : prefix) {
    auto byte = static_cast<unsigned char>(c);
    hash = extend(hash, byte);
    node = child_made(node, byte, hash);
  }
  return node;
}

void EntryIndex::lay_out_runs(const std::vector<IndexedEntry>& in_order, const std::vector<std::uint32_t>& node_of) {
  std::vector<Node*> nodes(node_count_);
  nodes[0] = &root_;
  for (Edge& edge : edges_) {
    if (edge.parent_plus_one != 0) nodes[edge.child] = &edge.node;
  }
  auto run_of = [&](std::size_t k) -> Run& {
    Node& node = *nodes[node_of[k]];
    return in_order[k].prefix_length == in_order[k].entry->pattern.size() ? node.complete : node.continued;
  };
  for (std::size_t k = 0; k < in_order.size(); ++k) ++run_of(k).end;  // the sizes, for now
  std::uint32_t next = 0;
  for (Node* node : nodes) {
    for (Run* run : {&node->complete, &node->continued}) {
      std::uint32_t size = run->end;
      *run = Run{next, next};
      next += size;
    }
  }
  entries_.resize(in_order.size());
  for (std::size_t k = 0; k < in_order.size(); ++k) entries_[run_of(k).end++] = in_order[k];
}

std::uint32_t EntryIndex::child_made(std::uint32_t parent, unsigned char byte, std::uint64_t hash) {
  if (const Edge* found = edge(parent, byte, hash)) return found->child;
  if (2 * (node_count_ + 1) > edges_.size()) grow();
  std::size_t mask = edges_.size() - 1;
  auto hash_high = static_cast<std::uint32_t>(hash >> 32);
  std::size_t slot = hash_high & mask;
  while (edges_[slot].parent_plus_one != 0) slot = (slot + 1) & mask;
  edges_[slot] = Edge{parent + 1, byte, node_count_, hash_high, Node{}};
  return node_count_++;
}

void EntryIndex::grow() {
  std::vector<Edge> old(2 * edges_.size());
  old.swap(edges_);
  std::size_t mask = edges_.size() - 1;
  for (const Edge& edge : old) {
    if (edge.parent_plus_one == 0) continue;
    std::size_t slot = edge.hash_high & mask;
    while (edges_[slot].parent_plus_one != 0) slot = (slot + 1) & mask;
    edges_[slot] = edge;
  }
}

const EntryIndex::Edge* EntryIndex::edge(std::uint32_t parent, unsigned char byte, std::uint64_t hash) const {
  std::size_t mask = edges_.size() - 1;
  for (std::size_t slot = (hash >> 32) & mask;; slot = (slot + 1) & mask) {
    const Edge& edge = edges_[slot];
    if (edge.parent_plus_one == parent + 1 && edge.byte == byte) return &edge;
    if (edge.parent_plus_one == 0) return nullptr;
  }
}

EntryIndex::Candidates::Candidates(const EntryIndex& index, std::string_view text) : index_(index) {
  auto add = [&](Run run) {
    if (run.begin != run.end) runs_[run_count_++] = run;
  };
  std::uint32_t node_number = 0;
  const Node* node = &index.root_;
  std::uint64_t hash = 0;
  for (std::size_t depth = 0;; ++depth) {
    if (depth == text.size()) {
      add(node->complete);
      return;
    }
    // A prefix followed by a marker needs at least one more character.
    add(node->continued);
    auto byte = static_cast<unsigned char>(text[depth]);
    hash = extend(hash, byte);
    const Edge* edge = index.edge(node_number, byte, hash);
    if (!edge) return;
    node_number = edge->child;
    node = &edge->node;
  }
}

const IndexedEntry* EntryIndex::Candidates::next() {
  if (run_count_ == 0) return nullptr;
  const std::vector<IndexedEntry>& entries = index_.entries_;
  std::size_t first = 0;
  for (std::size_t k = 1; k < run_count_; ++k) {
    if (entries[runs_[k].begin].rank < entries[runs_[first].begin].rank) first = k;
  }
  const IndexedEntry* found = &entries[runs_[first].begin++];
  if (runs_[first].begin == runs_[first].end) runs_[first] = runs_[--run_count_];
  return found;
}

}  // namespace tolvar
