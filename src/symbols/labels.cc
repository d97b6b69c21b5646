#include "symbols/labels.h"

#include "driver/diagnostics.h"
#include "edition.h"

namespace tolvar {

void LabelTable::define_label(Diagnostics& diag, std::string_view name, std::int32_t value) {
  if (find_label(name)) {
    if constexpr (edition::redefinition_shows_name) diag.show_line(name);
    diag.fatal("Redefinition of label");
  }
  checked_alloc([&] {
    const Label& label = labels_.emplace_back(Label{std::string(name.substr(0, Label::name_chars)), value});
    try {
      by_name_.emplace(label.name, &label);
    } catch (...) {
      labels_.pop_back();
      throw;
    }
  });
}

const Label* LabelTable::find_label(std::string_view name) const {
  auto found = by_name_.find(name);
  return found == by_name_.end() ? nullptr : found->second;
}

void LabelTable::release_labels() {
  by_name_.clear();
  labels_.clear();
}

}  // namespace tolvar
