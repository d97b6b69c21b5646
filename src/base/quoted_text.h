// The parts of an extended-dialect line that stand as written: "..."
// strings and character literals ('A', '\n', '\'', '\x41'). Case folding,
// comments and local names leave them alone; a ' that opens no literal (the
// one of AF' in EX AF,AF') is an ordinary character.
#pragma once

#include <cstddef>
#include <string_view>

namespace tolvar {

// The length of the character literal that opens at `at` (a '), or 0 when
// none does: 'c' with c no backslash, '\e' for one escape character, or
// '\xHH'. A ' right behind a letter, a digit or '_' closes a register name
// (AF') and opens nothing.
inline std::size_t char_literal_length(std::string_view text, std::size_t at) {
  if (at > 0) {
    char before = text[at - 1];
    bool word = (before >= 'A' && before <= 'Z') || (before >= 'a' && before <= 'z') ||
                (before >= '0' && before <= '9') || before == '_';
    if (word) return 0;
  }
  auto quote_at = [&](std::size_t k) { return at + k < text.size() && text[at + k] == '\''; };
  if (at + 1 >= text.size()) return 0;
  if (text[at + 1] != '\\') return quote_at(2) ? 3 : 0;
  if (at + 2 < text.size() && text[at + 2] == 'x' && quote_at(5)) return 6;
  return quote_at(3) ? 4 : 0;
}

// The length of the "..." string that opens at `at` (a "), up to its
// closing quote that no backslash escapes, or to the end of the text when
// it is not closed.
inline std::size_t string_length(std::string_view text, std::size_t at) {
  for (std::size_t k = at + 1; k < text.size(); ++k) {
    if (text[k] == '\\') {
      ++k;
    } else if (text[k] == '"') {
      return k + 1 - at;
    }
  }
  return text.size() - at;
}

// Either of them opening at `at`, or 0.
inline std::size_t quoted_length(std::string_view text, std::size_t at) {
  if (text[at] == '"') return string_length(text, at);
  if (text[at] == '\'') return char_literal_length(text, at);
  return 0;
}

}  // namespace tolvar
