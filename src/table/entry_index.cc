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
  nodes_.reserve(nodes);
  edges_.resize(std::bit_ceil(2 * nodes));
  nodes_.emplace_back();
  build(0, 0, static_cast<std::uint32_t>(entries_.size()), 0);
}

// Gives `node` (at `depth`) the entries [lo, hi), which share their first
// `depth` characters, and builds its children.
void EntryIndex::build(std::uint32_t node, std::uint32_t lo, std::uint32_t hi, std::uint32_t depth) {
  std::uint32_t i = lo;
  while (i < hi && entries_[i].prefix_length == depth && is_complete(entries_[i])) ++i;
  nodes_[node].complete = Run{lo, i};
  std::uint32_t continued_begin = i;
  while (i < hi && entries_[i].prefix_length == depth) ++i;
  nodes_[node].continued = Run{continued_begin, i};

  auto byte_at = [&](std::uint32_t k) { return static_cast<unsigned char>(entries_[k].entry->pattern[depth]); };
  while (i < hi) {
    std::uint32_t group_end = i + 1;
    while (group_end < hi && byte_at(group_end) == byte_at(i)) ++group_end;
    auto child_node = static_cast<std::uint32_t>(nodes_.size());
    nodes_.emplace_back();
    add_edge(node, byte_at(i), child_node);
    build(child_node, i, group_end, depth + 1);
    i = group_end;
  }
}

std::size_t EntryIndex::slot_of(std::uint32_t parent, unsigned char byte) const {
  std::uint64_t key = (std::uint64_t{parent} << 8) | byte;
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 32) & (edges_.size() - 1);
}

void EntryIndex::add_edge(std::uint32_t parent, unsigned char byte, std::uint32_t child) {
  std::size_t slot = slot_of(parent, byte);
  while (edges_[slot].parent_plus_one != 0) slot = (slot + 1) & (edges_.size() - 1);
  edges_[slot] = Edge{parent + 1, byte, child};
}

std::uint32_t EntryIndex::child(std::uint32_t node, unsigned char byte) const {
  for (std::size_t slot = slot_of(node, byte);; slot = (slot + 1) & (edges_.size() - 1)) {
    const Edge& edge = edges_[slot];
    if (edge.parent_plus_one == node + 1 && edge.byte == byte) return edge.child;
    if (edge.parent_plus_one == 0) return 0;
  }
}

EntryIndex::Candidates::Candidates(const EntryIndex& index, std::string_view text) : index_(index) {
  auto add = [&](Run run) {
    if (run.begin != run.end) runs_[run_count_++] = run;
  };
  std::uint32_t node = 0;
  for (std::size_t depth = 0;; ++depth) {
    if (depth == text.size()) {
      add(index.nodes_[node].complete);
      return;
    }
    // A prefix followed by a marker needs at least one more character.
    add(index.nodes_[node].continued);
    node = index.child(node, static_cast<unsigned char>(text[depth]));
    if (node == 0) return;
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
