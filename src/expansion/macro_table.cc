#include "expansion/macro_table.h"

namespace tolvar {
namespace {

unsigned char upper_byte(char c) {
  return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

}  // namespace

const MacroParameter* Macro::parameter(std::string_view name) const {
  for (const MacroParameter& each : parameters) {
    if (each.name == name) return &each;
  }
  return nullptr;
}

const std::string& MacroTable::key_of(std::string_view word) {
  key_.assign(word);
  for (char& c : key_) c = static_cast<char>(upper_byte(c));
  return key_;
}

Macro* MacroTable::find(std::string_view word) {
  if (word.empty() || !may_begin_name(word[0])) return nullptr;
  auto found = by_name_.find(key_of(word));
  return found == by_name_.end() ? nullptr : &macros_[found->second];
}

Macro& MacroTable::add(Macro macro) {
  by_name_.emplace(key_of(macro.name), macros_.size());
  first_letters_[upper_byte(macro.name[0])] = true;
  macros_.push_back(std::move(macro));
  return macros_.back();
}

}  // namespace tolvar
