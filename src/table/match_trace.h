// Matching one pattern against one text while saying why it fails: where
// the two part, or which operand does not fit a byte. The hints of error
// reports and the table tools read it; it gives the same score as
// match_pattern (a property test holds the two together).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvar {

struct MatchTrace {
  enum class Failure {
    none,               // the pattern matches; score says how well
    differs,            // pattern[pattern_at] is not text[text_at]
    text_ends,          // the text ends where the pattern goes on
    text_goes_on,       // the pattern ends where the text goes on
    no_operand,         // a marker where the text holds no operand
    byte_does_not_fit,  // a "#" whose operand is outside the byte range (or a label)
    long_does_not_fit,  // a declared file's "&" whose operand fits a word
  };
  // A failure of the operand alone, all else as far as it got agreeing.
  bool operand_failed() const { return failure == Failure::byte_does_not_fit || failure == Failure::long_does_not_fit; }
  int score = 0;  // 0 for no match
  Failure failure = Failure::none;
  std::size_t pattern_at = 0;
  std::size_t text_at = 0;
  std::string_view operand;  // byte_does_not_fit, long_does_not_fit: the operand's text
  bool operand_is_label = false;

  // What each marker stepped over, in pattern order, as far as the match
  // got (a failing "#" included); the first `max_markers` are kept.
  struct MarkerSpan {
    std::size_t pattern_at;
    std::size_t text_from;
    std::size_t text_to;
  };
  static constexpr std::size_t max_markers = 32;
  std::array<MarkerSpan, max_markers> markers;
  std::size_t marker_count = 0;
};

// `extended`: the pattern is a declared file's, where "&" is a marker.
MatchTrace trace_match(std::string_view pattern, std::string_view text, bool extended = false);

// Why the pattern fails on the text, in words: "300 does not fit a byte",
// "the line has 'B' where the pattern has 'A' (column 4)". Empty for a match.
std::string failure_reason(const MatchTrace& trace, std::string_view pattern, std::string_view text);

// A character as reports show it: itself when printable, else \t, \r, \n
// or \xNN.
std::string shown_char(char c);

}  // namespace tolvar
