// The macros a run defines: each with its parameters (a default text for a
// missing argument), its kept body and where it was defined. A call names
// a macro regardless of case, as a mnemonic would be named.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/source_map.h"
#include "expansion/kept_body.h"

namespace tolvar {

struct MacroParameter {
  std::string name;  // without the "\"; its case is kept
  std::string default_text;
};

struct Macro {
  std::string name;  // as the definition writes it
  std::vector<MacroParameter> parameters;
  KeptBody body;
  SourceSpot defined_at;  // the name on the MACRO line
  std::uint32_t expansions = 0;  // calls so far: the number of the next is one more
  // The parameter named `name`, or null.
  const MacroParameter* parameter(std::string_view name) const;
};

class MacroTable {
 public:
  bool empty() const { return macros_.empty(); }
  // False when no macro's name and no directive begins with `c`,
  // regardless of case.
  bool may_begin_word(char c) const { return first_words_[static_cast<unsigned char>(c)]; }
  // False when no macro's name begins with `c`, regardless of case.
  bool may_begin_name(char c) const {
    return first_letters_[static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c)];
  }
  // The macro that `word` names regardless of case, or null.
  Macro* find(std::string_view word);
  // A new macro, which no other has the name of.
  Macro& add(Macro macro);

 private:
  const std::string& key_of(std::string_view word);

  // The first letters of the names, in upper case: most words name no
  // macro, and are told by their first letter.
  std::array<bool, 256> first_letters_{};
  // The same by byte, both cases, and the directives' first letters too.
  std::array<bool, 256> first_words_ = directive_letters();
  static std::array<bool, 256> directive_letters();
  std::deque<Macro> macros_;  // where they stay while their bodies expand
  std::unordered_map<std::string, std::size_t> by_name_;  // upper-case name to index
  std::string key_;  // the last key made, kept to be made again without allocating
};

}  // namespace tolvar
