// The words that expansion acts on: the directives of macros, conditional
// assembly and repetition, found at the start of a line (after its label)
// regardless of case, and the parts a line is split into to find them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tolvar {

enum class Directive : std::uint8_t {
  none,
  macro,
  endm,
  exitm,
  rept,
  endr,
  if_value,
  if_defined,
  if_not_defined,
  else_if,
  else_branch,
  endif,
};

// A normalised line: the label part ("@NAME:", empty for none), the first
// word after it, and the operand text after that word's space.
struct LineParts {
  std::string_view label;
  std::string_view word;
  std::string_view operand;
};
LineParts split_line(std::string_view text);

// The directive that `word` names, regardless of case; none for another.
// One comparison of the first letter for most words.
Directive directive_of(std::string_view word);

// Where the first word after the line's label starts; npos for none.
inline std::size_t first_word_at(std::string_view text) {
  std::size_t at = 0;
  if (text.starts_with('@')) {
    at = text.find(':');
    if (at == std::string_view::npos) return at;
    at += at + 1 < text.size() && text[at + 1] == ' ' ? 2 : 1;
  }
  return at < text.size() ? at : std::string_view::npos;
}

// False when a word that begins with `c` is no directive.
inline bool may_begin_directive(char c) {
  c = static_cast<char>(c | 0x20);
  return c == 'e' || c == 'i' || c == 'm' || c == 'r';
}

// The directive's name as written in messages ("ENDM").
std::string_view directive_name(Directive directive);
// Every directive's name, MACRO first.
std::vector<std::string_view> directive_names();

// True for IF, IFDEF, IFNDEF, ELSEIF, ELSE and ENDIF.
inline bool is_conditional(Directive directive) {
  return directive >= Directive::if_value && directive <= Directive::endif;
}

// `a` and `b` hold the same letters but for case.
bool same_regardless_of_case(std::string_view a, std::string_view b);

}  // namespace tolvar
