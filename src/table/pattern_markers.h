// The markers of a pattern: "#" stands for an operand that fits a byte,
// "$" for any operand, and in a file that declares the extended format
// "&" for an operand too wide for a word, so that a 24-bit form can stand
// beside a word form and the operand's size picks one, as "#" and "$" do
// for bytes and words. Each adds to a match's score: "#" and "&" 1, "$" 2.
#pragma once

#include <cstdint>
#include <string_view>

namespace tolvar {

inline constexpr char long_pattern_marker = '&';

inline bool is_long_pattern_marker(char c, bool extended) { return extended && c == long_pattern_marker; }
inline bool is_pattern_marker(char c, bool extended) {
  return c == '#' || c == '$' || is_long_pattern_marker(c, extended);
}

// Whether "&" takes an operand of this size value: one outside the word's
// -32768..65535.
inline bool long_marker_takes(std::int32_t size) { return size < -32768 || size > 65535; }

inline int marker_score(char marker) { return marker == '$' ? 2 : 1; }

// Whether a pattern of a declared file holds "&".
inline bool holds_long_marker(std::string_view pattern) {
  return pattern.find(long_pattern_marker) != std::string_view::npos;
}

}  // namespace tolvar
