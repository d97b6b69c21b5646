/*
 * Stores macros in a deque and finds them through an index of upper-case names, with tables by
 * first byte that turn words away before a key is built.
 */
#include "expansion/macro_table.h"

#include "expansion/directive_words.h"

namespace tolvar {
namespace {

unsigned char upper_byte(char c) {
  return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

}  // namespace

std::array<bool, 256> MacroTable::directive_letters() {
  std::array<bool, 256> letters{};
  for (int c = 0; c < 256; ++c) letters[static_cast<std::size_t>(c)] = may_begin_directive(static_cast<char>(c));
  return letters;
}

const MacroParameter* Macro::parameter(std::string_view name) const {
  for (const MacroParameter& each : parameters) {
    if (each.name == name) return &each;
  }
  return nullptr;
}

// The result refers to key_, so the next call overwrites it.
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
  // The size before the push_back below is the index the macro is about to take.
  by_name_.emplace(key_of(macro.name), macros_.size());
  unsigned char first = upper_byte(macro.name[0]);
  first_letters_[first] = true;
  first_words_[first] = true;
  // may_begin_word looks its byte up without folding case, so a macro named Wait has to mark both
  // 'W' and 'w'.
  if (first >= 'A' && first <= 'Z') first_words_[first - 'A' + 'a'] = true;
  macros_.push_back(std::move(macro));
  return macros_.back();
}

}  // namespace tolvar
