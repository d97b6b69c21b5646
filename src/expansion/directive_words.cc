/*
 * Splits a normalised line into label, word and operand, and translates between directive words
 * and Directive values. One table of names serves both directions: the keys for looking up a word
 * are computed from it at compile time, in the same order, so an index found in one is valid in
 * the other. The parts of a line are views into the caller's text and last no longer than it does.
 */
#include "expansion/directive_words.h"

#include <array>
#include <cstdint>

namespace tolvar {
namespace {

struct Named {
  std::string_view name;
  Directive directive;
};

// Each name has two to six letters and begins with E, I, M or R. directive_of and
// may_begin_directive turn other words away before the table is searched, so a new name outside
// these bounds needs them changed too.
constexpr std::array<Named, 11> names = {{
    {"MACRO", Directive::macro},
    {"ENDM", Directive::endm},
    {"EXITM", Directive::exitm},
    {"REPT", Directive::rept},
    {"ENDR", Directive::endr},
    {"IF", Directive::if_value},
    {"IFDEF", Directive::if_defined},
    {"IFNDEF", Directive::if_not_defined},
    {"ELSEIF", Directive::else_if},
    {"ELSE", Directive::else_branch},
    {"ENDIF", Directive::endif},
}};

constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// The sizes are compared first, so the loop can index both views by one counter. Only ASCII
// letters are folded.
bool same_regardless_of_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// "@TOP: if 3" gives the label "@TOP:", the word "if" and the operand "3". A line that is just a
// label leaves word and operand empty.
LineParts split_line(std::string_view text) {
  LineParts parts;
  if (text.starts_with('@')) {
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return parts;  // the line assembler reports it
    parts.label = text.substr(0, colon + 1);
    text.remove_prefix(colon + 1);
    if (text.starts_with(' ')) text.remove_prefix(1);
  }
  std::size_t space = text.find(' ');
  parts.word = text.substr(0, space);
  if (space != std::string_view::npos) parts.operand = text.substr(space + 1);
  return parts;
}

namespace {

// Up to eight letters in upper case, packed into one number.
constexpr std::uint64_t packed(std::string_view word) {
  // The first letter goes in the lowest byte, so "IF" becomes 0x4649. A longer word would shift
  // past the 64 bits, so callers must limit the length.
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < word.size(); ++i) key |= std::uint64_t{static_cast<unsigned char>(upper(word[i]))} << (8 * i);
  return key;
}

constexpr std::array<std::uint64_t, names.size()> make_keys() {
  std::array<std::uint64_t, names.size()> keys{};
  for (std::size_t k = 0; k < names.size(); ++k) keys[k] = packed(names[k].name);
  return keys;
}
constexpr std::array<std::uint64_t, names.size()> keys = make_keys();

}  // namespace

Directive directive_of(std::string_view word) {
  // The length test also guards word[0] against an empty word and keeps packed() within its eight
  // letters.
  if (word.size() < 2 || word.size() > 6 || !may_begin_directive(word[0])) return Directive::none;
  std::uint64_t key = packed(word);
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (keys[k] == key) return names[k].directive;
  }
  return Directive::none;
}

std::string_view directive_name(Directive directive) {
  for (const Named& named : names) {
    if (named.directive == directive) return named.name;
  }
  // Reached for Directive::none, which has no entry in the table.
  return {};
}

std::vector<std::string_view> directive_names() {
  std::vector<std::string_view> all;
  for (const Named& named : names) all.push_back(named.name);
  return all;
}

}  // namespace tolvar
