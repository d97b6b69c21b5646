#include "table/entry_index.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "table/matcher.h"
#include "table/pattern_markers.h"

namespace tolvar {
namespace {

// The trie while it is built: each node's children in a list, in the order
// they are laid out (literal bytes, then "#", then "$", then "&").
struct BuildNode {
  std::uint32_t first_child = 0;  // 0: none, as the root is no one's child
  std::uint32_t next_sibling = 0;
  std::uint16_t key = 0;
  std::uint8_t score = 1;
};

constexpr std::uint16_t byte_marker_key = 256;
constexpr std::uint16_t word_marker_key = 257;
constexpr std::uint16_t long_marker_key = 258;

std::uint16_t key_of(char c, bool extended) {
  if (c == '#') return byte_marker_key;
  if (c == '$') return word_marker_key;
  if (is_long_pattern_marker(c, extended)) return long_marker_key;
  return static_cast<unsigned char>(c);
}

class TrieBuilder {
 public:
  explicit TrieBuilder(std::size_t most_nodes) { nodes_.reserve(most_nodes), nodes_.emplace_back(); }

  // The node of the whole pattern, made with the nodes before it where
  // they are missing. Neighbouring entries mostly share a long start
  // ("RL (IX+#)", "RL (IX-#)"): the nodes of the previous pattern's path
  // are taken as far as the two agree.
  // An "&" is a marker in a declared file's pattern only: the previous
  // path is shared up to one read the other way.
  std::uint32_t node_made(std::string_view pattern, bool extended) {
    std::size_t shared = 0;
    while (shared < pattern.size() && shared < previous_.size() && pattern[shared] == previous_[shared] &&
           key_of(pattern[shared], extended) == key_of(previous_[shared], previous_extended_)) {
      ++shared;
    }
    std::uint32_t node = path_[shared];
    for (std::size_t depth = shared; depth < pattern.size(); ++depth) {
      node = child_made(node, key_of(pattern[depth], extended));
      path_[depth + 1] = node;
    }
    previous_ = pattern;
    previous_extended_ = extended;
    return node;
  }
  const std::vector<BuildNode>& nodes() const { return nodes_; }

 private:
  std::uint32_t child_made(std::uint32_t parent, std::uint16_t key) {
    std::uint32_t* link = &nodes_[parent].first_child;
    while (*link != 0 && nodes_[*link].key < key) link = &nodes_[*link].next_sibling;
    if (*link != 0 && nodes_[*link].key == key) return *link;
    auto child = static_cast<std::uint32_t>(nodes_.size());
    int added = key == byte_marker_key || key == long_marker_key ? 1 : key == word_marker_key ? 2 : 0;
    BuildNode made{0, *link, key, static_cast<std::uint8_t>(nodes_[parent].score + added)};
    nodes_.push_back(made);
    *link = child;
    return child;
  }

  std::vector<BuildNode> nodes_;
  std::string_view previous_;
  bool previous_extended_ = false;
  std::array<std::uint32_t, TableEntry::pattern_chars + 1> path_{};  // path_[d]: previous_'s node d bytes deep
};

// A node of the index: a trie node, numbered breadth first with each
// node's children side by side (literal bytes, then "#", "$" and "&").
struct LaidNode {
  std::uint32_t trie_node = 0;
  std::uint32_t first_child = 0;
  unsigned char byte = 0;  // the literal edge leading here
  std::uint8_t literal_count = 0;
  std::uint8_t markers = 0;
};

std::vector<LaidNode> laid_out(const std::vector<BuildNode>& trie) {
  std::vector<LaidNode> laid;
  laid.reserve(trie.size());
  laid.push_back(LaidNode{});
  for (std::size_t k = 0; k < laid.size(); ++k) {
    auto first_child = static_cast<std::uint32_t>(laid.size());
    std::uint8_t literal_count = 0;
    std::uint8_t markers = 0;
    // A node's children are kept in key order.
    for (std::uint32_t child = trie[laid[k].trie_node].first_child; child != 0; child = trie[child].next_sibling) {
      std::uint16_t key = trie[child].key;
      if (key < byte_marker_key) {
        laid.push_back(LaidNode{child, 0, static_cast<unsigned char>(key)});
        ++literal_count;
      } else {
        laid.push_back(LaidNode{child});
        markers |= key == byte_marker_key   ? EntryIndex::byte_edge
                   : key == word_marker_key ? EntryIndex::word_edge
                                            : EntryIndex::long_edge;
      }
    }
    laid[k].first_child = first_child;
    laid[k].literal_count = literal_count;
    laid[k].markers = markers;
  }
  return laid;
}

}  // namespace

// The patterns go into a trie of lists, each entry noting its node; the
// trie is then laid out breadth first, and every node's entries side by
// side in entries_, in search order.
EntryIndex::EntryIndex(const InstructionTable& table) {
  std::size_t most_nodes = 1;
  for (const TableEntry& entry : table.search_order()) most_nodes += entry.pattern.size();
  TrieBuilder builder(most_nodes);
  std::vector<std::uint32_t> node_of(table.size());
  std::uint32_t rank = 0;
  for (const TableEntry& entry : table.search_order()) {
    node_of[rank++] = builder.node_made(entry.pattern, entry.origin.extended);
  }
  const std::vector<BuildNode>& trie = builder.nodes();

  // Each trie node's entries by rank: ranks from rank_begin[n] up to
  // rank_begin[n + 1].
  std::vector<std::uint32_t> rank_begin(trie.size() + 1);
  for (std::uint32_t node : node_of) ++rank_begin[node + 1];
  for (std::size_t n = 0; n < trie.size(); ++n) rank_begin[n + 1] += rank_begin[n];
  std::vector<IndexedEntry> node_entries(table.size());
  {
    std::vector<std::uint32_t> next(rank_begin.begin(), rank_begin.end() - 1);
    rank = 0;
    for (const TableEntry& entry : table.search_order()) {
      std::uint32_t node = node_of[rank];
      node_entries[next[node]++] = IndexedEntry{rank++, trie[node].score, &entry};
    }
  }

  std::vector<LaidNode> laid = laid_out(trie);
  nodes_.resize(laid.size() + 1);
  entries_.reserve(table.size());
  for (std::size_t k = 0; k < laid.size(); ++k) {
    const LaidNode& from = laid[k];
    Node& node = nodes_[k];
    node.first_child = from.first_child;
    node.byte = from.byte;
    node.literal_count = from.literal_count;
    node.markers = from.markers;
    node.complete_begin = static_cast<std::uint32_t>(entries_.size());
    for (std::uint32_t e = rank_begin[from.trie_node]; e < rank_begin[from.trie_node + 1]; ++e) {
      entries_.push_back(node_entries[e]);
    }
  }
  nodes_.back().first_child = static_cast<std::uint32_t>(laid.size());
  nodes_.back().complete_begin = static_cast<std::uint32_t>(entries_.size());
  lay_out_rows();
  lay_out_starts();
  lay_out_exact();
}

void EntryIndex::lay_out_rows() {
  unsigned columns = 1;
  for (const Node& node : nodes_) {
    for (std::uint32_t k = 0; k < node.literal_count; ++k) {
      std::uint8_t& column = column_of_[nodes_[node.first_child + k].byte];
      if (column == 0) column = static_cast<std::uint8_t>(columns++);
    }
  }
  // Row 0 is the zeros, rows 1 to columns - 1 the single edges', then one
  // row for each node with more literal edges.
  std::size_t rows = columns;
  for (const Node& node : nodes_) rows += node.literal_count > 1 ? 1 : 0;
  rows_.resize(rows * columns);
  for (unsigned column = 1; column < columns; ++column) rows_[column * columns + column] = 1;
  auto next = static_cast<std::uint32_t>(columns * columns);
  for (Node& node : nodes_) {
    if (node.literal_count == 1) node.row = column_of_[nodes_[node.first_child].byte] * columns;
    if (node.literal_count <= 1) continue;
    node.row = next;
    for (std::uint32_t k = 0; k < node.literal_count; ++k) {
      rows_[next + column_of_[nodes_[node.first_child + k].byte]] = static_cast<std::uint8_t>(k + 1);
    }
    next += columns;
  }
}

void EntryIndex::lay_out_starts() {
  // The nodes are numbered breadth first: those up to start_depth deep
  // come first, each after its parent, whose path bytes it extends. A node
  // is open when no node above it has a marker edge.
  struct Reach {
    std::array<char, start_depth> bytes{};
    std::uint8_t depth = 0;
    bool open = false;
  };
  std::vector<Reach> reach(1);
  reach[0].open = true;
  std::vector<std::uint32_t> found;
  for (std::uint32_t n = 0; n < reach.size(); ++n) {
    const Node& node = nodes_[n];
    Reach here = reach[n];
    if (!here.open) continue;
    if (here.depth == start_depth) {
      found.push_back(n);
      continue;
    }
    reach.resize(std::max<std::size_t>(reach.size(), node.first_child + node.literal_count));
    for (std::uint32_t k = 0; k < node.literal_count; ++k) {
      Reach& child = reach[node.first_child + k];
      child.depth = static_cast<std::uint8_t>(here.depth + 1);
      child.bytes = here.bytes;
      child.bytes[here.depth] = static_cast<char>(nodes_[node.first_child + k].byte);
      child.open = node.markers == 0;
    }
  }
  std::size_t size = 1;
  start_shift_ = 32;
  while (size < 2 * found.size()) size *= 2, --start_shift_;
  starts_.assign(size, Start{});
  start_mask_ = size - 1;
  for (std::uint32_t n : found) {
    std::uint32_t bytes;
    std::memcpy(&bytes, reach[n].bytes.data(), start_depth);
    std::size_t slot = start_slot(bytes);
    while (starts_[slot].node != 0) slot = (slot + 1) & start_mask_;
    starts_[slot] = Start{bytes, n};
  }
}

// A node that a marker-free pattern ends at (score 1) is reached by
// literal edges only: it is one trie node, and every pattern ending there
// spells the same text, which the first of them in search order gives.
void EntryIndex::lay_out_exact() {
  // At most one text for each entry; the pages of the reserve beyond those
  // filled are never touched.
  exact_.reserve(entries_.size());
  for (std::size_t n = 0; n + 1 < nodes_.size(); ++n) {
    std::uint32_t begin = nodes_[n].complete_begin;
    if (begin == nodes_[n + 1].complete_begin || entries_[begin].score != 1) continue;
    const std::string& text = entries_[begin].entry->pattern;
    if (text.size() > exact_most) continue;
    exact_.push_back(Exact{key_of(text)});
    exact_longest_ = std::max(exact_longest_, text.size());
  }
  // At least two slots: a shift of the whole 64 bits is not defined.
  std::size_t size = 2;
  slot_shift_ = 63;
  while (size < 2 * exact_.size()) size *= 2, --slot_shift_;
  slots_.assign(size, 0);
  slot_mask_ = size - 1;
  for (std::size_t place = 0; place < exact_.size(); ++place) {
    std::size_t slot = exact_slot(exact_[place].key);
    while (slots_[slot] != 0) slot = (slot + 1) & slot_mask_;
    slots_[slot] = static_cast<std::uint32_t>(place + 1);
  }
}

EntryIndex::Candidates::Candidates(const EntryIndex& index, std::string_view text) {
  auto scan = [&](std::size_t i) {
    std::size_t end = i;
    std::int32_t size = scan_operand(text, end);
    return MarkerScan{end, end != i && byte_marker_takes(size), end != i && long_marker_takes(size)};
  };
  auto visit = [&](const IndexedEntry* entries, std::uint32_t count) {
    matches_.insert(matches_.end(), entries, entries + count);
  };
  index.for_each_match(text, scan, visit);
  std::sort(matches_.begin(), matches_.end(),
            [](const IndexedEntry& x, const IndexedEntry& y) { return x.rank < y.rank; });
}

}  // namespace tolvar
