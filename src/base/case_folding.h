// Case in the extended dialect: mnemonics, register names and directives
// match the table whatever their case, so a line is matched in upper case.
// Its strings, character literals and names (@NAME, @.NAME and a macro
// parameter's \NAME) keep the case they are written in. Folding moves no
// character: a place in the folded text is the same place in the line.
#pragma once

#include <cstddef>
#include <string_view>

namespace tolvar {

// Whether the text holds a lower-case letter anywhere (else folding would
// leave it as it is).
inline bool has_lower_case(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c - 'a') < 26) return true;
  }
  return false;
}

// How many characters from `at` (a '@' or a '\') make a name that keeps its
// case: the mark, a '.' after '@' (a local name), then the name itself.
std::size_t kept_name_length(std::string_view text, std::size_t at);

// The text folded to upper case but for its strings, character literals
// and names, written to `out`, which has room for text.size() characters
// (it may be text.data() itself).
void fold_case(std::string_view text, char* out);

}  // namespace tolvar
