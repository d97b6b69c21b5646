// The labels as the extended dialect's known names: every label defined so
// far but the one that the current line defines.
#pragma once

#include "base/known_names.h"
#include "symbols/labels.h"

namespace tolvar {

class KnownLabels : public KnownNames {
 public:
  // `address`: the address of the line's first byte, which "*" stands for.
  KnownLabels(const LabelTable& labels, std::int32_t address, std::string_view own_name = {})
      : labels_(labels), own_name_(own_name), address_(address) {}

  std::optional<std::int32_t> value_of(std::string_view name) const override {
    if (!own_name_.empty() && name == own_name_) return std::nullopt;
    if (const Label* label = labels_.find_label(name)) return label->value;
    return std::nullopt;
  }
  std::optional<std::int32_t> line_address() const override { return address_; }
  // The names of another line, whose first byte is at `address`.
  void move_to(std::int32_t address) { address_ = address; }

 private:
  const LabelTable& labels_;
  std::string_view own_name_;
  std::int32_t address_;
};

}  // namespace tolvar
