// The source and the data files may arrive in pieces of any size (a pipe
// delivers what the writer wrote): a run must not depend on where one read
// ends and the next begins, least of all between a carriage return and its
// line feed, or at the 79th character of a line.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/run.h"
#include "base/streams.h"

namespace tolvar {
namespace {

// Hands out at most `piece` bytes a read.
class PiecewiseSource : public ByteSource {
 public:
  PiecewiseSource(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  std::size_t read_some(char* buffer, std::size_t capacity) override {
    std::size_t count = std::min({capacity, piece_, bytes_.size() - offset_});
    std::memcpy(buffer, bytes_.data() + offset_, count);
    offset_ += count;
    return count;
  }
  void rewind() override { offset_ = 0; }

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t offset_ = 0;
};

class PiecewiseOpener : public DataFileOpener {
 public:
  PiecewiseOpener(std::string contents, std::size_t piece) : contents_(std::move(contents)), piece_(piece) {}
  std::unique_ptr<ByteSource> open(const std::string& name) override {
    if (name != "t.dat") return nullptr;
    return std::make_unique<PiecewiseSource>(contents_, piece_);
  }

 private:
  std::string contents_;
  std::size_t piece_;
};

RunOutput run_in_pieces(const std::string& dat, const std::string& source, std::size_t piece) {
  PiecewiseOpener files(dat, piece);
  PiecewiseSource input(source, piece);
  const std::vector<std::string> arguments = {"-f", "t.dat"};
  return run_tolvar(arguments, files, input);
}

const std::string dat = "* CRLF table\r\nNOP|00\r\nLOAD #|1C #\r\nHALT|FF\n";

void expect_same_in_every_piece_size(const std::string& source, const RunOutput& expected) {
  for (std::size_t piece = 1; piece <= 9; ++piece) {
    RunOutput run = run_in_pieces(dat, source, piece);
    EXPECT_EQ(run.out, expected.out) << "reads of " << piece << " bytes";
    EXPECT_EQ(run.err, expected.err) << "reads of " << piece << " bytes";
    EXPECT_EQ(run.status, expected.status) << "reads of " << piece << " bytes";
  }
}

TEST(ReadBoundaries, LineEndsAndLimitsDoNotDependOnReads) {
  const std::string line_79 = "NOP" + std::string(76, ' ');
  expect_same_in_every_piece_size("NOP\r\nLOAD 5\r\n\r\n" + line_79 + "\r\nHALT\r\n", {"\n00 1C 05 00 FF \n", "", 0});
  expect_same_in_every_piece_size("NOP\r\r\n", {"", "Line: |NOP\r|\nFatal error: Illegal opcode\n", 1});
  expect_same_in_every_piece_size("NOP\rHALT\n", {"", "Line: |NOP\rHALT|\nFatal error: Illegal opcode\n", 1});
  expect_same_in_every_piece_size(line_79 + "\rNOP\n",
                                  {"", "Line: |" + line_79 + "|\nFatal error: Length of input line too long\n", 1});
  expect_same_in_every_piece_size(line_79 + "\r",
                                  {"", "Line: |" + line_79 + "|\nFatal error: Length of input line too long\n", 1});
  expect_same_in_every_piece_size(std::string("N\0P\nHALT", 8), {"", "Line: |N|\nFatal error: Illegal opcode\n", 1});
}

}  // namespace
}  // namespace tolvar
