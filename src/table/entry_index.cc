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
  auto is_complete = [&](std::size_t k) { return in_order[k].prefix_length == in_order[k].entry->pattern.size(); };
  for (std::size_t k = 0; k < in_order.size(); ++k) {
    if (is_complete(k)) ++nodes[node_of[k]]->complete.end;  // the sizes, for now
  }
  std::uint32_t next = 0;
  for (Node* node : nodes) {
    std::uint32_t size = node->complete.end;
    node->complete = Run{next, next};
    next += size;
  }
  entries_.resize(next);
  for (std::size_t k = 0; k < in_order.size(); ++k) {
    if (is_complete(k)) entries_[nodes[node_of[k]]->complete.end++] = in_order[k];
  }
  lay_out_paths(nodes, in_order, node_of);
}

void EntryIndex::lay_out_paths(const std::vector<Node*>& nodes, const std::vector<IndexedEntry>& in_order,
                               const std::vector<std::uint32_t>& node_of) {
  // A node is numbered after its parent.
  std::vector<std::uint32_t> parent(node_count_, 0);
  for (const Edge& edge : edges_) {
    if (edge.parent_plus_one != 0) parent[edge.child] = edge.parent_plus_one - 1;
  }
  // Each node's own entries (prefix ends there, a marker follows), side by
  // side in search order.
  std::vector<std::uint32_t> own_begin(node_count_ + 1, 0);
  for (std::size_t k = 0; k < in_order.size(); ++k) {
    if (in_order[k].prefix_length < in_order[k].entry->pattern.size()) ++own_begin[node_of[k] + 1];
  }
  for (std::size_t n = 0; n < node_count_; ++n) own_begin[n + 1] += own_begin[n];
  std::vector<IndexedEntry> own(own_begin[node_count_]);
  std::vector<std::uint32_t> own_next(own_begin.begin(), own_begin.end() - 1);
  for (std::size_t k = 0; k < in_order.size(); ++k) {
    if (in_order[k].prefix_length < in_order[k].entry->pattern.size()) own[own_next[node_of[k]]++] = in_order[k];
  }
  // The stored runs' sizes, then the merges, written behind the complete runs.
  std::vector<std::uint32_t> path_size(node_count_, 0);
  std::size_t stored = 0;
  for (std::size_t n = 0; n < node_count_; ++n) {
    std::uint32_t own_count = own_begin[n + 1] - own_begin[n];
    path_size[n] = (n == 0 ? 0 : path_size[parent[n]]) + own_count;
    if (own_count != 0) stored += path_size[n];
  }
  auto next = static_cast<std::uint32_t>(entries_.size());
  entries_.resize(entries_.size() + stored);
  auto by_rank = [](const IndexedEntry& x, const IndexedEntry& y) { return x.rank < y.rank; };
  for (std::size_t n = 0; n < node_count_; ++n) {
    Run above = n == 0 ? Run{} : nodes[parent[n]]->path;
    if (own_begin[n + 1] == own_begin[n]) {
      nodes[n]->path = above;
      continue;
    }
    auto written = std::merge(entries_.begin() + above.begin, entries_.begin() + above.end, own.begin() + own_begin[n],
                              own.begin() + own_begin[n + 1], entries_.begin() + next, by_rank);
    nodes[n]->path = Run{next, static_cast<std::uint32_t>(written - entries_.begin())};
    next = nodes[n]->path.end;
  }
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
  std::uint32_t node_number = 0;
  const Node* node = &index.root_;
  Run above{};  // the path run of the node's parent
  std::uint64_t hash = 0;
  for (std::size_t depth = 0;; ++depth) {
    if (depth == text.size()) {
      // A prefix followed by a marker needs at least one more character.
      longer_ = above;
      equal_ = node->complete;
      if (equal_.begin != equal_.end) kept_choice_ = &node->choice;
      return;
    }
    auto byte = static_cast<unsigned char>(text[depth]);
    hash = extend(hash, byte);
    const Edge* edge = index.edge(node_number, byte, hash);
    if (!edge) {
      longer_ = node->path;
      return;
    }
    above = node->path;
    node_number = edge->child;
    node = &edge->node;
  }
}

const IndexedEntry* EntryIndex::Candidates::next() {
  const std::vector<IndexedEntry>& entries = index_.entries_;
  bool longer_left = longer_.begin != longer_.end;
  bool equal_left = equal_.begin != equal_.end;
  if (!longer_left && !equal_left) return nullptr;
  bool from_longer = !equal_left || (longer_left && entries[longer_.begin].rank < entries[equal_.begin].rank);
  Run& run = from_longer ? longer_ : equal_;
  return &entries[run.begin++];
}

}  // namespace tolvar
