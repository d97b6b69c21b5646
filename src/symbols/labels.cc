#include "symbols/labels.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "base/diagnostics.h"
#include "edition.h"

namespace tolvar {

std::size_t LabelTable::slot_for(std::string_view name, std::size_t hash) const {
  std::size_t mask = slots_.size() - 1;
  for (std::size_t k = hash & mask;; k = (k + 1) & mask) {
    const Slot& slot = slots_[k];
    if (!slot.label || (slot.hash == hash && slot.label->name == name)) return k;
  }
}

void LabelTable::grow() {
  std::vector<Slot> old(std::max<std::size_t>(16, 2 * slots_.size()));
  old.swap(slots_);
  std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.label) continue;
    std::size_t k = slot.hash & mask;
    while (slots_[k].label) k = (k + 1) & mask;
    slots_[k] = slot;
  }
}

void LabelTable::define_label(Diagnostics& diag, std::string_view name, std::int32_t value) {
  name = name.substr(0, Label::name_chars);
  std::size_t hash = std::hash<std::string_view>{}(name);
  checked_alloc([&] {
    if (4 * (labels_.size() + 1) > 3 * slots_.size()) grow();
  });
  // One probe finds the name or the free slot where it goes.
  Slot& slot = slots_[slot_for(name, hash)];
  if (slot.label) {
    if constexpr (edition::redefinition_shows_name) diag.show_line(name);
    diag.locate(name);
    diag.fatal("Redefinition of label");
  }
  checked_alloc([&] { slot = Slot{hash, &labels_.emplace_back(Label{std::string(name), value})}; });
}

const Label* LabelTable::find_label(std::string_view name) const {
  if (slots_.empty()) return nullptr;
  std::size_t hash = std::hash<std::string_view>{}(name);
  return slots_[slot_for(name, hash)].label;
}

void LabelTable::release_labels() {
  slots_.clear();
  labels_.clear();
}

namespace {

// Edits (insert, delete, replace; a change of case costs nothing) between
// two names, counted up to `limit` + 1.
std::size_t edit_distance(std::string_view a, std::string_view b, std::size_t limit) {
  if (a.size() > b.size() + limit || b.size() > a.size() + limit) return limit + 1;
  auto same = [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); };
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

const Label* LabelTable::closest_label(std::string_view name) const {
  constexpr std::size_t most_edits = 2;
  const Label* best = nullptr;
  std::size_t best_distance = most_edits + 1;
  for (const Label& label : labels_) {
    std::size_t distance = edit_distance(name, label.name, most_edits);
    if (distance < best_distance) {
      best = &label;
      best_distance = distance;
    }
  }
  return best;
}

void LabelTable::note_closest(Diagnostics& diag, std::string_view name) const {
  if (!diag.gnu_form()) return;
  if (const Label* close = closest_label(name)) diag.note("did you mean '" + close->name + "'?");
}

}  // namespace tolvar
