// The line reader takes its input in blocks: where a read ends must never
// show, least of all between a carriage return and its line feed or inside
// a line that grows too long.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "source/line_reader.h"
#include "support/core_fixture.h"

namespace tolvar::test {
namespace {

// Hands out at most `step` bytes a read, as a pipe may.
class TrickleSource : public ByteSource {
 public:
  TrickleSource(std::string_view bytes, std::size_t step) : bytes_(bytes), step_(step) {}
  std::size_t read_some(char* buffer, std::size_t capacity) override {
    std::size_t count = std::min({capacity, step_, bytes_.size() - offset_});
    std::memcpy(buffer, bytes_.data() + offset_, count);
    offset_ += count;
    return count;
  }

 private:
  std::string_view bytes_;
  std::size_t step_;
  std::size_t offset_ = 0;
};

enum class Read { as_written, normalized };

// The lines read, then the fatal message and what was shown, if any.
std::vector<std::string> read_in_steps(std::string_view input, std::size_t step, std::string_view delimiter = "//",
                                       Read read = Read::as_written, SpaceRule rule = SpaceRule::classic) {
  Settings settings;
  SourceMap sources;
  Diagnostics diag(settings, sources);
  TrickleSource source(input, step);
  SourceReader reader(source, delimiter, sources, 0);
  reader.set_rule(rule);
  std::vector<std::string> lines;
  try {
    while (!reader.at_end()) {
      if (read == Read::normalized) {
        lines.emplace_back(reader.read_normalized_line(diag));
      } else {
        lines.emplace_back(reader.read_source_line(diag));
        normalize_spaces(lines.back(), rule);
      }
    }
  } catch (const FatalError& error) {
    lines.push_back("fatal: " + error.message + " after " + diag.err);
  }
  return lines;
}

TEST(LineReaderBlocks, ReadsTheSameLinesWhereverAReadEnds) {
  const std::string x78(78, 'x');
  const std::string inputs[] = {
      "NOP\r\nRET\r\n",
      "A\rB\r\r\nC\r",
      "\r\r\r\n\r\n\n\r",
      x78 + "y\r\nNOP",           // 79 characters, then CR LF
      x78 + "y\rz\n",             // a lone CR as the 80th character
      x78 + "y\r",                // a lone CR as the 80th, at the end of the input
      x78 + "yz",                 // 80 characters
      std::string("AB\0CD\r\nE\0", 9) + x78 + "y\n",
      "LD A,5 // comment\r\n@L: NOP\r",
  };
  for (const std::string& input : inputs) {
    std::vector<std::string> whole = read_in_steps(input, 1 << 16);
    EXPECT_EQ(read_in_steps(input, 1 << 16, "//", Read::normalized), whole) << testing::PrintToString(input);
    for (std::size_t step : {1, 2, 3, 5, 79, 80}) {
      EXPECT_EQ(read_in_steps(input, step), whole) << "reads of " << step << " bytes of "
                                                   << testing::PrintToString(input);
    }
  }
}

// The normalised read cuts and normalises most lines in one walk; it must
// give what normalize_spaces makes of the plain read, errors included, by
// either rule.
TEST(LineReaderBlocks, NormalisedReadIsThePlainReadNormalised) {
  const std::string delimiters[] = {"//", ";", " ;", "  x", ";;", " ", "", "\r", "\""};
  const char alphabet[] = {' ', ' ', ' ', 'A', 'x', ';', '/', '"', '\'', '\\', '\r', '\n', '\n', '\t', '\0'};
  std::mt19937 random(18);
  for (int round = 0; round < 3000; ++round) {
    std::string input;
    auto length = std::uniform_int_distribution<std::size_t>(0, 200)(random);
    // Half the inputs have no NUL (the last letter); one in the block sends
    // every line the plain way.
    std::size_t letters = round % 2 == 0 ? sizeof alphabet - 1 : sizeof alphabet;
    // Every third input has long lines: about one in 80 characters ends one.
    bool long_lines = round % 3 == 1;
    for (std::size_t k = 0; k < length; ++k) {
      char c = alphabet[random() % letters];
      if (long_lines && c == '\n') c = random() % 8 == 0 ? '\n' : 'A';
      input += c;
    }
    const std::string& delimiter = delimiters[static_cast<std::size_t>(round) % std::size(delimiters)];
    for (SpaceRule rule : {SpaceRule::classic, SpaceRule::extended}) {
      for (std::size_t step : {std::size_t{1} << 16, std::size_t{7}}) {
        EXPECT_EQ(read_in_steps(input, step, delimiter, Read::normalized, rule),
                  read_in_steps(input, step, delimiter, Read::as_written, rule))
            << (rule == SpaceRule::extended ? "extended, " : "") << "delimiter " << testing::PrintToString(delimiter)
            << ", reads of " << step << " bytes of " << testing::PrintToString(input);
      }
    }
  }
}

}  // namespace
}  // namespace tolvar::test
