#include "table/match_trace.h"

#include "edition.h"
#include "table/matcher.h"

namespace tolvar {
namespace {

constexpr std::int32_t label_size = 4095;
constexpr std::int32_t byte_fit_min = -128;

MatchTrace failed(MatchTrace::Failure failure, std::size_t pattern_at, std::size_t text_at) {
  MatchTrace trace;
  trace.failure = failure;
  trace.pattern_at = pattern_at;
  trace.text_at = text_at;
  return trace;
}

}  // namespace

MatchTrace trace_match(std::string_view pattern, std::string_view text) {
  std::size_t i = 0;
  int count = 0;
  for (std::size_t j = 0;; ++j) {
    bool pattern_done = j == pattern.size();
    bool text_done = i == text.size();
    if (pattern_done && text_done) {
      MatchTrace trace;
      trace.score = count + 1;
      return trace;
    }
    if (pattern_done) return failed(MatchTrace::Failure::text_goes_on, j, i);
    if (text_done) return failed(MatchTrace::Failure::text_ends, j, i);
    if (pattern[j] == '#') {
      std::size_t before = i;
      auto size = static_cast<edition::ByteFitSize>(scan_operand(text, i));
      if (i == before) return failed(MatchTrace::Failure::no_operand, j, before);
      if (size > edition::byte_fit_max || size < byte_fit_min) {
        MatchTrace trace = failed(MatchTrace::Failure::byte_does_not_fit, j, before);
        trace.operand = text.substr(before, i - before);
        trace.operand_is_label = size == label_size && trace.operand.find('@') != std::string_view::npos;
        return trace;
      }
      count += 1;
    } else if (pattern[j] == '$') {
      scan_operand(text, i);
      count += 2;
    } else if (pattern[j] != text[i]) {
      return failed(MatchTrace::Failure::differs, j, i);
    } else {
      ++i;
    }
  }
}

}  // namespace tolvar
