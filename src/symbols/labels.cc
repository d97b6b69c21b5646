#include "symbols/labels.h"

#include <algorithm>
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

}  // namespace tolvar
