/*
 * Cuts a byte stream into messages. next reads header lines with next_line until an empty one,
 * then takes or skips the body; these steps share buffer_, where start_ marks the first unused
 * byte and fill appends more input. A header fault is noted in problem while reading goes on to
 * the empty line, so the next call begins behind that header.
 */
#include "lsp/message_framing.h"

#include <algorithm>
#include <optional>

#include "base/streams.h"

namespace tolvar {

namespace {

constexpr std::size_t read_block_bytes = 65536;
constexpr std::string_view length_name = "content-length";

// lower must be in lower case already; only name is folded, and only its ASCII letters.
bool same_name(std::string_view name, std::string_view lower) {
  return name.size() == lower.size() && std::equal(name.begin(), name.end(), lower.begin(), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
         });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The length a Content-Length value names; nothing unless it is all digits
// and fits.
std::optional<std::size_t> length_value(std::string_view text) {
  // Eighteen digits stay below 2^63, so the sum cannot overflow a 64-bit size_t.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

}  // namespace

bool MessageReader::fill() {
  // Used bytes are dropped first, which keeps the buffer small; as this moves start_, callers must
  // look at it again after a fill.
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  std::size_t kept = buffer_.size();
  buffer_.resize(kept + read_block_bytes);
  std::size_t got = input_.read_some(buffer_.data() + kept, read_block_bytes);
  buffer_.resize(kept + got);
  return got > 0;
}

MessageReader::LineOutcome MessageReader::next_line(std::string& line) {
  bool too_long = false;
  for (;;) {
    std::size_t end = buffer_.find('\n', start_);
    if (end != std::string::npos) {
      // Once too_long is set, the newline found ends only the tail of the line, so nothing is
      // copied.
      if (!too_long) {
        line.assign(buffer_, start_, end - start_);
        if (!line.empty() && line.back() == '\r') line.pop_back();
      }
      start_ = end + 1;
      if (!too_long && line.size() <= most_header_line_bytes) return LineOutcome::line;
      return LineOutcome::too_long;
    }
    // The part read so far is given up and the search for its newline goes on, so a line without
    // an end cannot make the buffer grow with it.
    if (buffer_.size() - start_ > most_header_line_bytes) {
      too_long = true;
      start_ = buffer_.size();
    }
    if (!fill()) return LineOutcome::end;
  }
}

bool MessageReader::skip_body(std::size_t length) {
  while (length > 0) {
    if (start_ == buffer_.size() && !fill()) return false;
    std::size_t step = std::min(length, buffer_.size() - start_);
    start_ += step;
    length -= step;
  }
  return true;
}

bool MessageReader::take_body(std::size_t length, std::string& body) {
  body.clear();
  // next has checked length against body_bound_ before this, which bounds the reservation.
  body.reserve(length);
  while (body.size() < length) {
    if (start_ == buffer_.size() && !fill()) return false;
    std::size_t step = std::min(length - body.size(), buffer_.size() - start_);
    body.append(buffer_, start_, step);
    start_ += step;
  }
  return true;
}

Frame MessageReader::next() {
  Frame frame;
  std::optional<std::size_t> length;
  std::string line;
  bool any_line = false;
  for (;;) {
    LineOutcome got = next_line(line);
    if (got == LineOutcome::end) return frame;
    if (got == LineOutcome::too_long) {
      frame.problem = "Header line longer than " + std::to_string(most_header_line_bytes) + " bytes";
    } else if (line.empty()) {
      if (any_line) break;
      continue;  // blank lines between messages
    } else {
      std::size_t colon = line.find(':');
      if (colon == std::string::npos) {
        frame.problem = "Header line without a colon";
      } else if (same_name(trimmed(std::string_view(line).substr(0, colon)), length_name)) {
        // With the header repeated, the last value counts, but a problem noted for an earlier one
        // stays.
        length = length_value(trimmed(std::string_view(line).substr(colon + 1)));
        if (!length) frame.problem = "Content-Length is not a byte count";
      }
    }
    any_line = true;
  }
  if (frame.problem.empty() && !length) frame.problem = "Header without Content-Length";
  // No body is skipped here, as its length is in doubt.
  if (!frame.problem.empty()) {
    frame.outcome = FrameOutcome::bad_header;
    return frame;
  }
  if (*length > body_bound_) {
    // Input that ends inside the body leaves the outcome at end_of_input, the default of Frame.
    if (!skip_body(*length)) return frame;
    frame.outcome = FrameOutcome::too_large;
    frame.problem = "Message of " + std::to_string(*length) + " bytes is over the bound of " +
                    std::to_string(body_bound_);
    return frame;
  }
  if (!take_body(*length, frame.body)) {
    frame.body.clear();
    return frame;
  }
  frame.outcome = FrameOutcome::message;
  return frame;
}

std::string framed(std::string_view body) {
  std::string text = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  text += body;
  return text;
}

}  // namespace tolvar
