#include "table/entry_index.h"

#include <algorithm>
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
  // The children's slots come first, so that they lie side by side.
  auto first_child = static_cast<std::uint32_t>(child_nodes_.size());
  for (std::uint32_t k = i; k < hi; ++k) {
    if (k == i || byte_at(k) != byte_at(k - 1)) {
      child_bytes_.push_back(byte_at(k));
      child_nodes_.push_back(0);
    }
  }
  nodes_[node].children_begin = first_child;
  nodes_[node].children_end = static_cast<std::uint32_t>(child_nodes_.size());

  std::uint32_t slot = first_child;
  while (i < hi) {
    std::uint32_t group_end = i + 1;
    while (group_end < hi && byte_at(group_end) == byte_at(i)) ++group_end;
    auto child_node = static_cast<std::uint32_t>(nodes_.size());
    nodes_.emplace_back();
    child_nodes_[slot++] = child_node;
    build(child_node, i, group_end, depth + 1);
    i = group_end;
  }
}

const EntryIndex::Node* EntryIndex::child(const Node& node, unsigned char byte) const {
  for (std::uint32_t k = node.children_begin; k < node.children_end; ++k) {
    if (child_bytes_[k] == byte) return &nodes_[child_nodes_[k]];
  }
  return nullptr;
}

EntryIndex::Candidates::Candidates(const EntryIndex& index, std::string_view text) : index_(index) {
  auto add = [&](Run run) {
    if (run.begin != run.end) runs_[run_count_++] = run;
  };
  const Node* node = &index.nodes_[0];
  for (std::size_t depth = 0;; ++depth) {
    if (depth == text.size()) {
      add(node->complete);
      return;
    }
    // A prefix followed by a marker needs at least one more character.
    add(node->continued);
    node = index.child(*node, static_cast<unsigned char>(text[depth]));
    if (!node) return;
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
