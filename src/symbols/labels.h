// The label table: every label the source defines, with its address. It
// only grows during a run; the most recently defined label is the fallback
// of quiet mode. Lookups go through a hash index.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

class Diagnostics;

struct Label {
  static constexpr std::size_t name_chars = 24;  // "@" included
  std::string name;
  std::int32_t value;
};

class LabelTable {
 public:
  // Ends the run with "Redefinition of label" when the name is taken.
  void define_label(Diagnostics& diag, std::string_view name, std::int32_t value);
  // A hint for a reference to `name`, which names no label: "did you mean
  // '@X'?", or nothing.
  void note_closest(Diagnostics& diag, std::string_view name) const;
  const Label* find_label(std::string_view name) const;
  const Label* latest_label() const { return labels_.empty() ? nullptr : &labels_.back(); }
  // Every label, in definition order.
  const std::deque<Label>& all_labels() const { return labels_; }
  // The label whose name is closest to `name` (the same but for case, or
  // one or two characters apart), for a hint; null when none is that close.
  const Label* closest_label(std::string_view name) const;
  void release_labels();

 private:
  // Open addressing with linear probing over the labels. A slot keeps the
  // name's hash, so that growing never touches the labels themselves and a
  // probe reads a label only when the hashes agree.
  struct Slot {
    std::size_t hash = 0;
    const Label* label = nullptr;  // null: a free slot
  };
  // The slot that holds `name`, or the free slot where it would go.
  std::size_t slot_for(std::string_view name, std::size_t hash) const;
  void grow();

  std::deque<Label> labels_;  // in definition order; references stay valid
  std::vector<Slot> slots_;   // a power of two, at most three quarters full
};

}  // namespace tolvar
