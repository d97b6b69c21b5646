// Reading source lines (at most 79 characters a physical line, the comment
// cut at the delimiter) and normalising their spaces.
#include <ostream>
#include <string>
#include <vector>

#include "source/line_reader.h"
#include "support/core_fixture.h"

namespace tolvar::test {
namespace {

class LineReaderTest : public CoreTest {
 protected:
  // Every line up to the end of the input, as the pass reads them.
  std::vector<std::string> read_all(std::string_view input, std::string_view delimiter = "//") {
    StringSource source(input);
    SourceReader reader(source, delimiter, a.sources, 0);
    std::vector<std::string> lines;
    while (!reader.at_end()) lines.emplace_back(reader.read_source_line(a.diag));
    return lines;
  }
};

using Lines = std::vector<std::string>;

struct ReadCase {
  const char* name;
  std::string input;
  std::string delimiter;
  Lines lines;
};
// A case prints as its name, in the test's name and in its failures.
void PrintTo(const ReadCase& test_case, std::ostream* stream) { *stream << test_case.name; }

const std::string chars79(79, 'x');

const ReadCase read_cases[] = {
    {"LineFeedGivesOneMoreEmptyLine", "NOP\n", "//", {"NOP", ""}},
    {"LastLineWithoutLineFeed", "NOP\nHALT", "//", {"NOP", "HALT"}},
    {"EmptyInputIsOneEmptyText", "", "//", {""}},
    {"EmptyLine", "\n", "//", {"", ""}},
    {"Exactly79WithLineFeed", chars79 + "\nNOP", "//", {chars79, "NOP"}},
    {"Exactly79AtTheEnd", chars79, "//", {chars79}},
    {"CommentCut", "LD A,5 // load A\n//only\n", "//", {"LD A,5 ", "", ""}},
    {"SingleSlashIsNoComment", "A/B/ /C", "//", {"A/B/ /C"}},
    {"CommentMarkCutsInsideQuotes", "DB \"//\"", "//", {"DB \""}},
    {"SemicolonCutsAtTheFirst", "LD A;5;x", ";", {"LD A"}},
    {"SeveralCharactersOnlyInARow", "A;B; ;;C;;", ";;", {"A;B; "}},
    {"EmptyDelimiterEmptiesEveryLine", "NOP\nHALT", "", {"", ""}},
    {"NulEndsTheText", std::string("NOP\0HALT\nRET", 12), "//", {"NOP", "RET"}},
    {"CarriageReturnBeforeLineFeedIsLineEnd", "NOP\r\nRET\r\n", "//", {"NOP", "RET", ""}},
    {"OtherCarriageReturnsAreCharacters", "A\rB\nNOP\r", "//", {"A\rB", "NOP\r"}},
    {"Exactly79BeforeCarriageReturnLineFeed", chars79 + "\r\n", "//", {chars79, ""}},
    {"HighBytesAreCharacters", "DB \xE9\xFF", "//", {"DB \xE9\xFF"}},
};

class LineReaderReadTest : public LineReaderTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(LineReaderReadTest, ReadsTheLines) {
  EXPECT_EQ(read_all(GetParam().input, GetParam().delimiter), GetParam().lines);
  EXPECT_EQ(a.diag.err, "");
}

INSTANTIATE_TEST_SUITE_P(Read, LineReaderReadTest, ::testing::ValuesIn(read_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TooLongCase {
  const char* name;
  std::string input;
  std::string shown_text;  // the first 79 characters, up to a NUL
};
// A case prints as its name, in the test's name and in its failures.
void PrintTo(const TooLongCase& test_case, std::ostream* stream) { *stream << test_case.name; }

const TooLongCase too_long_cases[] = {
    {"EightyWithLineFeed", chars79 + "y\nNOP\n", chars79},
    {"EightyAtTheEnd", chars79 + "y", chars79},
    {"LongCommentCounts", "NOP //" + std::string(80, 'c'), "NOP //" + std::string(73, 'c')},
    {"LaterLine", "NOP\n" + chars79 + "yz\n", chars79},
    {"CarriageReturnNotBeforeLineFeedCounts", chars79 + "\rX\n", chars79},
    {"BytesAfterNulCount", std::string("AB\0", 3) + std::string(77, 'z'), "AB"},
};

class LineReaderTooLongTest : public LineReaderTest, public ::testing::WithParamInterface<TooLongCase> {};

TEST_P(LineReaderTooLongTest, EndsTheRunShowingThe79Characters) {
  Failure failure = failure_of([&] { read_all(GetParam().input); });
  EXPECT_EQ(failure, (Failure{"Length of input line too long", "", shown(GetParam().shown_text)}));
}

INSTANTIATE_TEST_SUITE_P(TooLong, LineReaderTooLongTest, ::testing::ValuesIn(too_long_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineReaderTest, NulInTheLastCharacterPlaceStillCounts) {
  // 78 characters, a NUL and a line feed: 79 in all, accepted.
  std::string line = std::string(78, 'x') + std::string(1, '\0');
  EXPECT_EQ(read_all(line + "\n"), (Lines{std::string(78, 'x'), ""}));
}

TEST(NormalizeSpacesTest, LeavesSingleSpacesBetweenOtherCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"  LD   A,5  ", "LD A,5"},
      {"LD A,5", "LD A,5"},
      {"LD\tA,5", "LD\tA,5"},
      {" \t  X \t", "\t X \t"},
      {"     ", ""},
      {"", ""},
      {"@L:   NOP", "@L: NOP"},
  };
  for (const auto& [input, expected] : cases) {
    std::string text = input;
    normalize_spaces(text);
    EXPECT_EQ(text, expected) << "input: \"" << input << "\"";
    normalize_spaces(text);
    EXPECT_EQ(text, expected) << "normalised twice: \"" << input << "\"";
  }
}

}  // namespace
}  // namespace tolvar::test
