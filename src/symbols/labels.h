// The label table: every label the source defines, with its address. It
// only grows during a run; the most recently defined label is the fallback
// of quiet mode. Lookups go through a hash index.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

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
  const Label* find_label(std::string_view name) const;
  const Label* latest_label() const { return labels_.empty() ? nullptr : &labels_.back(); }
  void release_labels();

 private:
  std::deque<Label> labels_;  // in definition order; references stay valid
  std::unordered_map<std::string_view, const Label*> by_name_;  // keys view into labels_
};

}  // namespace tolvar
