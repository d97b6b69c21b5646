// A source that cannot be read ends the run; it is never taken for an empty
// or shortened program.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/run.h"
#include "base/streams.h"

namespace tolvar {
namespace {

// Hands out `bytes`, then fails.
class FailingSource : public ByteSource {
 public:
  explicit FailingSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t read_some(char* buffer, std::size_t capacity) override {
    if (bytes_.empty()) {
      failed_ = true;
      return 0;
    }
    std::size_t count = std::min(capacity, bytes_.size());
    std::memcpy(buffer, bytes_.data(), count);
    bytes_.erase(0, count);
    return count;
  }
  bool failed() const override { return failed_; }

 private:
  std::string bytes_;
  bool failed_ = false;
};

TEST(SourceReadError, EndsTheRunWithoutAnImage) {
  for (const std::string& read_before_failing : {std::string(), std::string("NOP\nNOP")}) {
    MemoryOpener files;
    files.files["t.dat"] = "NOP|00\n";
    FailingSource input(read_before_failing);
    const std::vector<std::string> arguments = {"-f", "t.dat"};
    RunOutput result = run_tolvar(arguments, files, input);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Fatal error: Cannot read standard input\n");
  }
}

}  // namespace
}  // namespace tolvar
