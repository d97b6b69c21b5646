// The label table: every label the source defines, with its address. It
// only grows during a run; the most recently defined label is the fallback
// of quiet mode. Lookups go through a hash index.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/source_map.h"
#include "symbols/chunked_array.h"
#include "symbols/text_arena.h"

namespace tolvar {

class Diagnostics;

struct Label {
  static constexpr std::size_t name_chars = 24;  // "@" included
  // The extended dialect's longest: a local label's full name, a scope of
  // 64 characters and 63 more.
  static constexpr std::size_t full_name_chars = 127;
  std::string_view name;  // in the label list's text arena
  std::int32_t value;
};

// The labels in definition order, in chunks of 128 that never move: a
// label stays where it was defined. The names are packed in a text arena.
class LabelList {
 public:
  using Iterator = IndexIterator<LabelList>;

  std::size_t size() const { return labels_.size(); }
  bool empty() const { return labels_.empty(); }
  const Label& operator[](std::size_t index) const { return labels_[index]; }
  const Label& back() const { return labels_[labels_.size() - 1]; }
  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, size()); }
  void push_back(std::string_view name, std::int32_t value) { labels_.push_back(Label{names_.keep(name), value}); }
  void clear() {
    labels_.clear();
    names_.clear();
  }

 private:
  ChunkedArray<Label, 128> labels_;
  TextArena names_;
};

class LabelTable {
 public:
  // Ends the run with "Redefinition of label" when the name is taken, with
  // a note at the first definition.
  void define_label(Diagnostics& diag, std::string_view name, std::int32_t value);
  // A hint for a reference to `name`, which names no label: "did you mean
  // '@X'?", or nothing.
  void note_closest(Diagnostics& diag, std::string_view name) const;
  const Label* find_label(std::string_view name) const;
  const Label* latest_label() const { return labels_.empty() ? nullptr : &labels_.back(); }
  // Every label, in definition order.
  const LabelList& all_labels() const { return labels_; }
  // The label whose name is closest to `name` (the same but for case, or
  // one or two characters apart), for a hint; null when none is that close.
  const Label* closest_label(std::string_view name) const;
  // For a local label's full name "@SCOPE.NAME": a label of the same local
  // name in another scope, for a hint; null when there is none.
  const Label* same_local_name(std::string_view name) const;
  void release_labels();

 private:
  // Open addressing with linear probing over the labels. A slot keeps 32
  // bits of the name's hash, so that growing never touches the labels
  // themselves and a probe reads a label only when the hashes agree, and
  // the label's place in definition order: 8 bytes a slot, half the pages
  // that a pointer would take.
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t label = 0;  // 1 + the label's index; 0: a free slot
  };
  // The slot that holds `name`, or the free slot where it would go.
  std::size_t slot_for(std::string_view name, std::uint32_t hash) const;
  void grow();
  // Room for 768 labels before the first growth.
  static constexpr std::size_t first_slots = 1024;

  LabelList labels_;
  // Where each label was defined, kept only while reports track places:
  // a redefinition's note points at the first definition, as long as the
  // name was written there (a local label's is shorter than its full name).
  struct Place {
    SourceSpot spot;
    std::uint16_t length;
  };
  std::vector<Place> places_;
  std::vector<Slot> slots_;   // a power of two, at most three quarters full
};

}  // namespace tolvar
