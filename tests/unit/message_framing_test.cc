// The language server's message framing: bodies by Content-Length, headers
// in either line ending, and a misbehaving client's header or body read past
// and reported while the next message still arrives.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/streams.h"
#include "lsp/message_framing.h"

namespace tolvar::test {
namespace {

// Whole byte streams go through MessageReader, and the list of what came out is compared with the
// expected one. frames_of calls next() until end_of_input and turns each frame before it into a
// Seen, which holds the body of a message or the problem text of another outcome. Streams with a
// bad or oversized message end in a good one, which arrives intact only if reading resumed at the
// right byte.
struct Seen {
  FrameOutcome outcome;
  std::string body_or_problem;
  bool operator==(const Seen&) const = default;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Seen; without it a failure would not show the fields readably.
void PrintTo(const Seen& seen, std::ostream* os) {
  *os << static_cast<int>(seen.outcome) << ": " << seen.body_or_problem;
}

std::vector<Seen> frames_of(const std::string& stream, std::size_t bound = most_body_bytes) {
  StringSource input(stream);
  MessageReader reader(input, bound);
  std::vector<Seen> seen;
  for (;;) {
    Frame frame = reader.next();
    // The end itself is not recorded, so a stream that breaks off inside a message shows up only
    // as a missing entry.
    if (frame.outcome == FrameOutcome::end_of_input) return seen;
    seen.push_back({frame.outcome, frame.outcome == FrameOutcome::message ? frame.body : frame.problem});
  }
}

const std::string good = framed("{\"id\":1}");

TEST(MessageFraming, BodiesByContentLength) {
  // Nothing separates a body from the next header, so one byte read too many or too few would
  // spoil the message after it. The second header also has a lower-case name, no space after the
  // colon and bare line feeds.
  std::string stream = "Content-Length: 2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}" +
                       std::string("content-length:3\n\n[1]") + good;
  EXPECT_EQ(frames_of(stream), (std::vector<Seen>{{FrameOutcome::message, "{}"},
                                                  {FrameOutcome::message, "[1]"},
                                                  {FrameOutcome::message, "{\"id\":1}"}}));
}

TEST(MessageFraming, BadHeadersReportedAndPassed) {
  struct Case {
    std::string header;
    std::string problem;
  } cases[] = {
      {"nonsense\r\n\r\n", "Header line without a colon"},
      {"Content-Type: x\r\n\r\n", "Header without Content-Length"},
      {"Content-Length: -4\r\n\r\n", "Content-Length is not a byte count"},
      {"Content-Length: 99999999999999999999\r\n\r\n", "Content-Length is not a byte count"},
      {"X-Long: " + std::string(100000, 'x') + "\r\n\r\n", "Header line longer than 4096 bytes"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frames_of(c.header + good),
              (std::vector<Seen>{{FrameOutcome::bad_header, c.problem}, {FrameOutcome::message, "{\"id\":1}"}}))
        << c.problem;
  }
}

TEST(MessageFraming, LargeBodyReadPastWithoutKeepingIt) {
  std::string stream = framed(std::string(100, 'x')) + good;
  // The good body is exactly 8 bytes long and passes, so the bound is inclusive.
  EXPECT_EQ(frames_of(stream, 8), (std::vector<Seen>{{FrameOutcome::too_large,
                                                       "Message of 100 bytes is over the bound of 8"},
                                                      {FrameOutcome::message, "{\"id\":1}"}}));
  std::string large(200000, 'y');
  EXPECT_EQ(frames_of(framed(large)), (std::vector<Seen>{{FrameOutcome::message, large}}));
}

TEST(MessageFraming, InputEndingInsideAMessage) {
  // Four of the ten promised bytes arrive: the partial body is neither delivered nor reported as a
  // problem.
  EXPECT_EQ(frames_of(good + "Content-Length: 10\r\n\r\n{\"a\""), (std::vector<Seen>{{FrameOutcome::message, "{\"id\":1}"}}));
  EXPECT_EQ(frames_of("Content-Length: 10\r\n"), std::vector<Seen>{});
  EXPECT_EQ(frames_of(""), std::vector<Seen>{});
}

TEST(MessageFraming, FramedCountsBytes) {
  // The accented letter takes two bytes in UTF-8, so seven characters make a length of 8.
  EXPECT_EQ(framed("{\"é\":1}"), "Content-Length: 8\r\n\r\n{\"é\":1}");
}

}  // namespace
}  // namespace tolvar::test
