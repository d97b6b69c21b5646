#include "table/entry_index.h"

#include <algorithm>
#include <bit>
#include <string_view>

namespace tolvar {
namespace {

std::string_view prefix_of(const IndexedEntry& e) {
  return std::string_view(e.entry->pattern).substr(0, e.prefix_length);
}

bool is_complete(const IndexedEntry& e) { return e.prefix_length == e.entry->pattern.size(); }

// By prefix, so that every trie node owns one contiguous range; at equal
// prefixes the complete patterns first, each kind in search order.
bool trie_order(const IndexedEntry& x, const IndexedEntry& y) {
  if (int order = prefix_of(x).compare(prefix_of(y))) return order < 0;
  if (is_complete(x) != is_complete(y)) return is_complete(x);
  return x.rank < y.rank;
}

}  // namespace

EntryIndex::EntryIndex(const InstructionTable& table) {
  entries_.reserve(table.size());
  for (std::size_t rank = 0; rank < table.size(); ++rank) {
    const TableEntry& entry = table.in_search_order(rank);
    std::size_t prefix = std::min(entry.pattern.find_first_of("#$"), entry.pattern.size());
    entries_.push_back(IndexedEntry{static_cast<std::uint32_t>(rank), static_cast<std::uint32_t>(prefix), &entry});
  }
  std::sort(entries_.begin(), entries_.end(), trie_order);
  // One node for every distinct start of a prefix; the edge table (one
  // edge a node but the root) is kept at most half full.
  std::size_t nodes = 1;
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    std::string_view prefix = prefix_of(entries_[k]);
    std::string_view before = k > 0 ? prefix_of(entries_[k - 1]) : std::string_view();
    auto shared = std::mismatch(prefix.begin(), prefix.end(), before.begin(), before.end()).first - prefix.begin();
    nodes += prefix.size() - static_cast<std::size_t>(shared);
  }
  edges_.resize(std::bit_ceil(2 * nodes));
  build(0, root_, 0, 0, static_cast<std::uint32_t>(entries_.size()), 0);
}

// Gives `node` (at `depth`) the entries [lo, hi), which share their first
// `depth` characters, and builds its children.
void EntryIndex::build(std::uint32_t node_number, Node& node, std::uint64_t hash, std::uint32_t lo,
                       std::uint32_t hi, std::uint32_t depth) {
  std::uint32_t i = lo;
  while (i < hi && entries_[i].prefix_length == depth && is_complete(entries_[i])) ++i;
  node.complete = Run{lo, i};
  std::uint32_t continued_begin = i;
  while (i < hi && entries_[i].prefix_length == depth) ++i;
  node.continued = Run{continued_begin, i};

  auto byte_at = [&](std::uint32_t k) { return static_cast<unsigned char>(entries_[k].entry->pattern[depth]); };
  while (i < hi) {
    std::uint32_t group_end = i + 1;
    while (group_end < hi && byte_at(group_end) == byte_at(i)) ++group_end;
    std::uint64_t child_hash = extend(hash, byte_at(i));
    // edges_ never grows here, so the reference stays valid.
    Edge& child = add_edge(node_number, byte_at(i), child_hash);
    build(child.child, child.node, child_hash, i, group_end, depth + 1);
    i = group_end;
  }
}

EntryIndex::Edge& EntryIndex::add_edge(std::uint32_t parent, unsigned char byte, std::uint64_t hash) {
  std::size_t mask = edges_.size() - 1;
  std::size_t slot = static_cast<std::size_t>(hash >> 32) & mask;
  while (edges_[slot].parent_plus_one != 0) slot = (slot + 1) & mask;
  edges_[slot] = Edge{parent + 1, byte, node_count_++, Node{}};
  return edges_[slot];
}

const EntryIndex::Edge* EntryIndex::edge(std::uint32_t parent, unsigned char byte, std::uint64_t hash) const {
  std::size_t mask = edges_.size() - 1;
  for (std::size_t slot = static_cast<std::size_t>(hash >> 32) & mask;; slot = (slot + 1) & mask) {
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
