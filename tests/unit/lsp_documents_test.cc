// The language server's documents: positions counted in UTF-16 units over
// UTF-8 text (surrogate pairs, CRLF and CR line ends, positions past a
// line's or the text's end), edits applied in place, file URIs both ways,
// and the board that says which diagnostics lists an edit changed.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lsp/diagnostics_board.h"
#include "lsp/documents.h"
#include "lsp/file_uri.h"
#include "lsp/text_positions.h"

namespace tolvar::test {
namespace {

// Tables of named cases feed offset_of and apply_change, and a failing case prints its name while
// the rest still run. A position is a zero-based line and a count of UTF-16 units within it,
// whereas the expected offset counts bytes. The tests of Documents and DiagnosticsBoard instead
// keep one object through a series of calls, so each expectation there depends on the calls before
// it.
struct OffsetCase {
  const char* name;
  std::string text;
  TextPosition position;
  std::size_t offset;
};

// "\xF0\x9F\x98\x80" is one character outside the basic plane: 4 bytes, 2 units.
const std::vector<OffsetCase> offset_cases = {
    {"start", "ab\ncd", {0, 0}, 0},
    {"second_line", "ab\ncd", {1, 1}, 4},
    {"past_the_line_end", "ab\ncd", {0, 9}, 2},
    {"past_the_last_line", "ab\ncd", {7, 0}, 5},
    {"crlf_line_end", "ab\r\ncd", {1, 0}, 4},
    {"crlf_past_the_line_end_stops_before_cr", "ab\r\ncd", {0, 5}, 2},
    {"cr_alone_ends_a_line", "ab\rcd", {1, 1}, 4},
    {"two_byte_character", "\xC3\xA9x", {0, 1}, 2},
    {"three_byte_character", "\xE2\x82\xAC" "x", {0, 1}, 3},
    {"after_a_surrogate_pair", "\xF0\x9F\x98\x80x", {0, 2}, 4},
    {"inside_a_surrogate_pair_is_its_start", "a\xF0\x9F\x98\x80x", {0, 2}, 1},
    {"invalid_byte_counts_one", "\xFF" "ab", {0, 2}, 2},
    {"cut_sequence_counts_one_a_byte", "\xE2\x82", {0, 1}, 1},
    {"empty_text", "", {3, 3}, 0},
    {"text_ending_in_a_line_end", "ab\n", {1, 0}, 3},
};

TEST(TextPositions, OffsetOfPosition) {
  for (const OffsetCase& c : offset_cases) {
    EXPECT_EQ(offset_of(c.text, c.position), c.offset) << c.name;
  }
}

TEST(TextPositions, Utf16LengthAndLines) {
  EXPECT_EQ(utf16_length("a\xF0\x9F\x98\x80\xC3\xA9"), 4u);
  EXPECT_EQ(utf16_length("\xFF\xFE"), 2u);
  EXPECT_EQ(line_of("a\r\nbc\rd\n", 1), "bc");
  EXPECT_EQ(line_of("a\r\nbc\rd\n", 2), "d");
  EXPECT_EQ(line_of("a\r\nbc\rd\n", 3), "");
  EXPECT_EQ(line_of("a\r\nbc\rd\n", 40), "");
}

struct EditCase {
  const char* name;
  std::string before;
  TextChange change;
  std::string after;
};

TextChange ranged(TextPosition start, TextPosition end, std::string text) {
  return TextChange{TextRange{start, end}, std::move(text)};
}

// The range of replace_across_lines covers bytes 1 to 9, end excluded, so both CRLF pairs go and
// only a and f remain around the dash. In reversed_range the bytes between the two ends go,
// whichever end comes first.
const std::vector<EditCase> edit_cases = {
    {"whole_text", "old", TextChange{std::nullopt, "new"}, "new"},
    {"insert", "ab\ncd", ranged({1, 1}, {1, 1}, "X"), "ab\ncXd"},
    {"replace_across_lines", "ab\r\ncd\r\nef", ranged({0, 1}, {2, 1}, "-"), "a-f"},
    {"delete_a_surrogate_pair", "a\xF0\x9F\x98\x80" "b", ranged({0, 1}, {0, 3}, ""), "ab"},
    {"range_past_the_end_appends", "ab", ranged({5, 0}, {9, 9}, "!"), "ab!"},
    {"reversed_range", "abcd", ranged({0, 3}, {0, 1}, ""), "ad"},
};

TEST(Documents, EditsApplyInPlace) {
  for (const EditCase& c : edit_cases) {
    std::string text = c.before;
    apply_change(text, c.change);
    EXPECT_EQ(text, c.after) << c.name;
  }
}

TEST(Documents, OpenByUriFoundByPathAndTablesByNameOrLanguage) {
  Documents documents;
  documents.open("file:///w/a%20b.asm", "asm", 1, "x");
  documents.open("file:///w/z80.DAT", "plaintext", 1, "");
  documents.open("untitled:Untitled-1", "tolvar-table", 1, "");
  // The path lookup has to see %20 as a space and resolve "./" and "sub/../" to reach the opened
  // document. ASSERT stops the test on null, because the next line dereferences the result.
  ASSERT_NE(documents.find_path("/w/./sub/../a b.asm"), nullptr);
  EXPECT_EQ(documents.find_path("/w/a b.asm")->uri, "file:///w/a%20b.asm");
  EXPECT_FALSE(documents.find("file:///w/a%20b.asm")->is_table());
  // The file name makes this a table, even in upper case and opened as plaintext; the untitled
  // document is one by its language alone.
  EXPECT_TRUE(documents.find("file:///w/z80.DAT")->is_table());
  EXPECT_TRUE(documents.find("untitled:Untitled-1")->is_table());
  EXPECT_TRUE(documents.change("file:///w/a%20b.asm", 2, TextChange{std::nullopt, "y"}));
  EXPECT_EQ(documents.find("file:///w/a%20b.asm")->version, 2);
  documents.close("file:///w/a%20b.asm");
  EXPECT_FALSE(documents.change("file:///w/a%20b.asm", 3, TextChange{std::nullopt, "z"}));
}

TEST(FileUri, BothWays) {
  EXPECT_EQ(path_of_uri("file:///a/b%20c%C3%A9.asm"), "/a/b c\xC3\xA9.asm");
  EXPECT_EQ(path_of_uri("file://localhost/a"), "/a");
  EXPECT_EQ(path_of_uri("file://host/a"), std::nullopt);
  EXPECT_EQ(path_of_uri("untitled:x"), std::nullopt);
  EXPECT_EQ(path_of_uri("file:///a%2"), std::nullopt);
  EXPECT_EQ(path_of_uri("file:///a%00b"), std::nullopt);
  EXPECT_EQ(uri_of_path("/a/b c#.asm"), "file:///a/b%20c%23.asm");
  // "%y" is no valid escape, so the percent sign itself must be escaped for this path to come back
  // unchanged.
  EXPECT_EQ(path_of_uri(uri_of_path("/x/%y z")), "/x/%y z");
}

TEST(DiagnosticsBoard, SaysWhichListsChangedAndClearsFixedOnes) {
  using nlohmann::json;
  DiagnosticsBoard board;
  json error = json::array({"e"});
  json other = json::array({"o"});
  // main.asm's run finds an error in inc.asm, then in main.asm only, then none.
  EXPECT_EQ(board.replace("main", {{"inc", error}}), (std::map<std::string, json>{{"inc", error}}));
  EXPECT_EQ(board.replace("other", {{"inc", other}}), (std::map<std::string, json>{{"inc", json::array({"e", "o"})}}));
  // The new run of main replaces all that its last run reported: inc loses "e" but keeps the "o"
  // that other reported, and both changed lists are returned.
  EXPECT_EQ(board.replace("main", {{"main", error}}),
            (std::map<std::string, json>{{"inc", other}, {"main", error}}));
  EXPECT_EQ(board.replace("main", {{"main", error}}), (std::map<std::string, json>{}));
  // A list that became empty is returned as an empty array, not left out, which tells the caller
  // to clear what it showed for main.
  EXPECT_EQ(board.replace("main", {}), (std::map<std::string, json>{{"main", json::array()}}));
  EXPECT_EQ(board.list_of("inc"), other);
}

}  // namespace
}  // namespace tolvar::test
