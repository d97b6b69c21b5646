// The characters a label name is made of. Characters are compared as
// signed 8-bit values, so bytes 0x80..0xFF are never label characters.
#pragma once

#include <array>
#include <string_view>

#include "edition.h"

namespace tolvar {

namespace label_class {

// Printable characters that end a label name.
inline constexpr std::string_view narrow_excluded = "{}()[]<>!^&|*.,/\\$:;\"'`-+=%";
inline constexpr std::string_view wide_excluded = "()[],:+-";

constexpr bool rule(char c) {
  auto code = static_cast<signed char>(c);
  if (code <= 0x20) return false;
  if constexpr (edition::wide_label_class) {
    return wide_excluded.find(c) == std::string_view::npos;
  } else {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    return letter || narrow_excluded.find(c) == std::string_view::npos;
  }
}

// The rule for every byte, looked up in the matcher's inner loops.
constexpr std::array<bool, 256> make_table() {
  std::array<bool, 256> table{};
  for (int byte = 0; byte < 256; ++byte) table[static_cast<std::size_t>(byte)] = rule(static_cast<char>(byte));
  return table;
}
inline constexpr std::array<bool, 256> table = make_table();

}  // namespace label_class

inline bool is_label_char(char c) { return label_class::table[static_cast<unsigned char>(c)]; }

// Where the name whose label characters start at `from` ends, in the
// extended dialect: a "." between label characters belongs to the name
// (a local label's full name is "@SCOPE.NAME").
inline std::size_t extended_name_end(std::string_view text, std::size_t from) {
  std::size_t i = from;
  for (;;) {
    while (i < text.size() && is_label_char(text[i])) ++i;
    if (i + 1 < text.size() && text[i] == '.' && i > from && is_label_char(text[i + 1])) {
      ++i;
      continue;
    }
    return i;
  }
}

}  // namespace tolvar
