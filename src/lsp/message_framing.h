// Messages of the language server on a byte stream: header lines
// "Name: value" (CRLF or LF), an empty line, then Content-Length bytes of
// body. The reader holds at most one body and one header line at a time: a
// longer line or a larger body is read past and reported, so that a
// misbehaving client costs no unbounded memory and the server goes on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvar {

class ByteSource;

inline constexpr std::size_t most_header_line_bytes = 4096;
inline constexpr std::size_t most_body_bytes = std::size_t{64} << 20;

enum class FrameOutcome {
  message,       // `body` holds the message
  end_of_input,  // no further message (possibly one cut short)
  bad_header,    // a header without a sound Content-Length; `problem` says why
  too_large,     // a body over the reader's bound, read past
};

struct Frame {
  FrameOutcome outcome = FrameOutcome::end_of_input;
  std::string body;
  std::string problem;
};

class MessageReader {
 public:
  explicit MessageReader(ByteSource& input, std::size_t body_bound = most_body_bytes)
      : input_(input), body_bound_(body_bound) {}

  // The next message, or why there is none.
  Frame next();

 private:
  enum class LineOutcome { line, too_long, end };
  LineOutcome next_line(std::string& line);
  bool fill();
  bool skip_body(std::size_t length);
  bool take_body(std::size_t length, std::string& body);

  ByteSource& input_;
  std::size_t body_bound_;
  std::string buffer_;
  std::size_t start_ = 0;  // the first byte of buffer_ not yet used
};

// The body with its header, ready to write.
std::string framed(std::string_view body);

}  // namespace tolvar
