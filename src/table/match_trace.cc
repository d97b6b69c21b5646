#include "table/match_trace.h"

#include <cstdio>

#include "edition.h"
#include "table/matcher.h"
#include "table/pattern_markers.h"

namespace tolvar {
namespace {

constexpr std::int32_t label_size = 4095;
constexpr std::int32_t byte_fit_min = -128;

MatchTrace& fail(MatchTrace& trace, MatchTrace::Failure failure, std::size_t pattern_at, std::size_t text_at) {
  trace.score = 0;
  trace.failure = failure;
  trace.pattern_at = pattern_at;
  trace.text_at = text_at;
  return trace;
}

void record_marker(MatchTrace& trace, std::size_t pattern_at, std::size_t from, std::size_t to) {
  if (trace.marker_count < MatchTrace::max_markers) trace.markers[trace.marker_count++] = {pattern_at, from, to};
}

std::string shown_text(std::string_view text) {
  std::string shown;
  for (char c : text) shown += shown_char(c);
  return shown;
}

std::string column(std::size_t index) { return "column " + std::to_string(index + 1); }

}  // namespace

std::string shown_char(char c) {
  switch (c) {
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    case '\n':
      return "\\n";
    default:
      break;
  }
  auto code = static_cast<unsigned char>(c);
  if (code >= 0x20 && code < 0x7F) return std::string(1, c);
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
  return escaped;
}

MatchTrace trace_match(std::string_view pattern, std::string_view text, bool extended) {
  MatchTrace trace;
  std::size_t i = 0;
  int count = 0;
  for (std::size_t j = 0;; ++j) {
    bool pattern_done = j == pattern.size();
    bool text_done = i == text.size();
    if (pattern_done && text_done) {
      trace.score = count + 1;
      return trace;
    }
    if (pattern_done) return fail(trace, MatchTrace::Failure::text_goes_on, j, i);
    if (text_done) return fail(trace, MatchTrace::Failure::text_ends, j, i);
    if (pattern[j] == '#') {
      std::size_t before = i;
      auto size = static_cast<edition::ByteFitSize>(scan_operand(text, i));
      record_marker(trace, j, before, i);
      if (i == before) return fail(trace, MatchTrace::Failure::no_operand, j, before);
      if (size > edition::byte_fit_max || size < byte_fit_min) {
        fail(trace, MatchTrace::Failure::byte_does_not_fit, j, before);
        trace.operand = text.substr(before, i - before);
        trace.operand_is_label = size == label_size && trace.operand.find('@') != std::string_view::npos;
        return trace;
      }
      count += 1;
    } else if (pattern[j] == '$') {
      std::size_t before = i;
      scan_operand(text, i);
      record_marker(trace, j, before, i);
      count += 2;
    } else if (is_long_pattern_marker(pattern[j], extended)) {
      std::size_t before = i;
      std::int32_t size = scan_operand(text, i);
      record_marker(trace, j, before, i);
      if (i == before) return fail(trace, MatchTrace::Failure::no_operand, j, before);
      if (!long_marker_takes(size)) {
        fail(trace, MatchTrace::Failure::long_does_not_fit, j, before);
        trace.operand = text.substr(before, i - before);
        return trace;
      }
      count += 1;
    } else if (pattern[j] != text[i]) {
      return fail(trace, MatchTrace::Failure::differs, j, i);
    } else {
      ++i;
    }
  }
}

std::string failure_reason(const MatchTrace& trace, std::string_view pattern, std::string_view text) {
  using Failure = MatchTrace::Failure;
  switch (trace.failure) {
    case Failure::none:
      return "";
    case Failure::byte_does_not_fit:
      return std::string(trace.operand) +
             (trace.operand_is_label ? " is a label, which a byte operand never takes" : " does not fit a byte");
    case Failure::long_does_not_fit:
      return std::string(trace.operand) + " fits 16 bits, and '&' takes only a wider value";
    case Failure::differs:
      return "the line has '" + shown_char(text[trace.text_at]) + "' where the pattern has '" +
             shown_char(pattern[trace.pattern_at]) + "' (" + column(trace.text_at) + ")";
    case Failure::text_ends:
      return "the line ends where the pattern goes on with '" + shown_text(pattern.substr(trace.pattern_at)) + "'";
    case Failure::text_goes_on:
      return "the pattern ends where the line goes on with '" + shown_text(text.substr(trace.text_at)) + "'";
    case Failure::no_operand:
      return "the '" + shown_char(pattern[trace.pattern_at]) + "' finds no operand at " + column(trace.text_at) + " ('" + shown_char(text[trace.text_at]) + "')";
  }
  return "";
}

}  // namespace tolvar
