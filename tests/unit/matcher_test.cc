// Choosing the entry for a line: the operand scan, the match scores, the
// label characters and the two-candidate rule. Rows state the compact
// build's result where it differs (byte fit -128..127, no "$(" forms).
#include <string>

#include "support/core_fixture.h"
#include "table/instruction_table.h"
#include "base/label_chars.h"
#include "table/matcher.h"

namespace tolvar::test {
namespace {

struct ScoreCase {
  const char* pattern;
  const char* text;
  int full;
  int compact;
};

const ScoreCase score_cases[] = {
    // A byte form and a word form; 'LOAD $', added last, is tried first.
    {"LOAD $", "LOAD 200", 3, 3},
    {"LOAD #", "LOAD 200", 2, 0},
    {"LOAD $", "LOAD 300", 3, 3},
    {"LOAD #", "LOAD 300", 0, 0},
    {"LOAD #", "LOAD -5", 2, 2},
    {"LOAD #", "LOAD $FF", 2, 0},
    {"LOAD $", "LOAD @DATA", 3, 3},
    {"LOAD #", "LOAD @DATA", 0, 0},
    {"LOAD $", "LOAD $(4*100)", 3, 0},
    {"LOAD #", "LOAD $(4*100)", 2, 0},
    // Byte fit of "#".
    {"LOAD #", "LOAD 255", 2, 0},
    {"LOAD #", "LOAD 256", 0, 0},
    {"LOAD #", "LOAD 127", 2, 2},
    {"LOAD #", "LOAD -128", 2, 2},
    {"LOAD #", "LOAD -129", 0, 0},
    {"LOAD #", "LOAD $100", 0, 0},
    {"LOAD #", "LOAD $ff", 0, 0},
    {"LOAD #", "LOAD X", 0, 0},
    {"OUT #,1", "OUT ,1", 0, 0},  // "#" facing no operand, the pattern going on
    {"LOAD #", "LOAD -", 2, 2},
    {"LOAD #", "LOAD $(1+2)", 2, 0},
    {"LOAD #", "LOAD $(@X+1)", 0, 0},
    {"LOAD #", "LOAD -@X", 0, 0},
    {"LOAD #", "LOAD 1A", 0, 0},
    {"LOAD #", "LOAD -$10", 2, 2},
    {"LOAD #", "LOAD 4294967297", 2, 2},  // the scan wraps to 1
    // "$" takes any operand, or none when the pattern goes on.
    {"LOAD $", "LOAD", 0, 0},
    {"LOAD $", "LOAD ", 0, 0},
    {"LOAD $", "LOAD @X", 3, 3},
    {"LOAD $", "LOAD $(1+2", 3, 0},
    {"LOAD $,X", "LOAD ,X", 3, 3},
    {"LOAD $,X", "LOAD 5,Y", 0, 0},
    // Everything else is compared byte for byte.
    {"JR %", "JR %", 1, 1},
    {"JR %", "JR 5", 0, 0},
    {"NOP", "NOP", 1, 1},
    {"NOP", "nop", 0, 0},
    {"NOP", "NOP ", 0, 0},
    {"NOP", "NO", 0, 0},
    {"LOAD #,#", "LOAD 1,2", 3, 3},
    {"LD R1,#", "LD R1,5", 2, 2},
    {"PAD $, NOP", "PAD 4, NOP", 3, 3},
    {"", "", 1, 1},
};

TEST(MatchPatternTest, ScoresOnePlusOnePerByteMarkerPlusTwoPerWordMarker) {
  for (const ScoreCase& c : score_cases) {
    EXPECT_EQ(match_pattern(c.pattern, c.text), per_edition(c.full, c.compact))
        << "pattern '" << c.pattern << "', text '" << c.text << "'";
  }
}

struct ScanCase {
  const char* text;
  std::int32_t full_size;
  std::size_t full_end;
  std::int32_t compact_size;
  std::size_t compact_end;
};

const ScanCase scan_cases[] = {
    {"200,", 200, 3, 200, 3},
    {"-5", -5, 2, -5, 2},
    {"-$10", -16, 4, -16, 4},
    {"1A", 1, 1, 1, 1},
    {"$1F00", 0x1F00, 5, 0x1F00, 5},
    {"$ff", 0, 1, 0, 1},
    {"X", 0, 0, 0, 0},
    {"-", 0, 1, 0, 1},
    {"@L2,5", 4095, 3, 4095, 3},
    {"-@X", 4095, 3, 4095, 3},
    {"@A.B", 4095, 2, 4095, 4},
    {"$(1+(2*3)),5", 1, 10, 0, 1},
    {"$(@X+1)", 4095, 7, 0, 1},
    {"-$(1)", 1, 5, 0, 2},
    {"$(1+2", 1, 5, 0, 1},
    {"4294967297", 1, 10, 1, 10},
};

TEST(ScanOperandTest, StepsOverOneOperandAndGivesItsSize) {
  for (const ScanCase& c : scan_cases) {
    std::size_t index = 0;
    std::int32_t size = scan_operand(c.text, index);
    EXPECT_EQ(size, per_edition(c.full_size, c.compact_size)) << c.text;
    EXPECT_EQ(index, per_edition(c.full_end, c.compact_end)) << c.text;
  }
}

TEST(IsLabelCharTest, ClassSharedByBothEditions) {
  for (char c : std::string("AZaz09_#?@~\x7F")) EXPECT_TRUE(is_label_char(c)) << int(c);
  for (char c : std::string(" \t\n\r()[],:+-")) EXPECT_FALSE(is_label_char(c)) << int(c);
  EXPECT_FALSE(is_label_char('\0'));
  for (int byte = 0x80; byte <= 0xFF; ++byte) EXPECT_FALSE(is_label_char(static_cast<char>(byte))) << byte;
}

class FindBestEntryTest : public CoreTest {
 protected:
  // The pattern of the chosen entry, or "(none)".
  std::string chosen(std::string_view text) {
    const TableEntry* entry = find_best_entry(a.table, text);
    return entry ? entry->pattern + "|" + entry->encoding : "(none)";
  }
};

TEST_F(FindBestEntryTest, ByteAndWordFormsInEitherLineOrder) {
  for (const char* file : {"LOAD #|1C #\nLOAD $|2C $\n", "LOAD $|2C $\nLOAD #|1C #\n"}) {
    a.table.release_table();
    load(file);
    EXPECT_EQ(chosen("LOAD 200"), per_edition<std::string>("LOAD #|1C #", "LOAD $|2C $")) << file;
    EXPECT_EQ(chosen("LOAD 300"), "LOAD $|2C $") << file;
    EXPECT_EQ(chosen("LOAD -5"), "LOAD #|1C #") << file;
    EXPECT_EQ(chosen("LOAD $FF"), per_edition<std::string>("LOAD #|1C #", "LOAD $|2C $")) << file;
    EXPECT_EQ(chosen("LOAD @DATA"), "LOAD $|2C $") << file;
    EXPECT_EQ(chosen("LOAD $(4*100)"), per_edition<std::string>("LOAD #|1C #", "(none)")) << file;
    EXPECT_EQ(chosen("STORE 1"), "(none)") << file;
  }
}

TEST_F(FindBestEntryTest, TieGoesToTheEntryTriedFirst) {
  load("LOAD #|1C #\nLOAD $|2C $\nLOAD $|3C $\n");
  EXPECT_EQ(chosen("LOAD 5"), "LOAD $|3C $");
}

TEST_F(FindBestEntryTest, OnlyTheFirstTwoMatchesCompete) {
  // Tried in the order 'A $,$' (5), 'A #,#' (3), 'A 1,#' (2).
  load("A 1,#|02\nA #,#|03\nA $,$|05\n");
  EXPECT_EQ(chosen("A 1,2"), "A #,#|03");
}

TEST_F(FindBestEntryTest, ExactMatchWithoutMarkersWins) {
  load("NOP|00\n$NOP|01\n");
  EXPECT_EQ(match_pattern("$NOP", "NOP"), 3);
  EXPECT_EQ(chosen("NOP"), "NOP|00");
  EXPECT_EQ(chosen("nop"), "(none)");
}

TEST_F(FindBestEntryTest, BuiltinsComeAfterDataFileEntries) {
  load("");
  EXPECT_EQ(find_best_entry(a.table, "ORG $200"), a.table.org_entry);
  EXPECT_EQ(find_best_entry(a.table, "PAD 4, NOP"), a.table.pad_nop_entry);
  load("ORG $|AA $\n");
  const TableEntry* entry = find_best_entry(a.table, "ORG $200");
  ASSERT_NE(entry, nullptr);
  EXPECT_NE(entry, a.table.org_entry);
  EXPECT_EQ(entry->encoding, "AA $");
}

}  // namespace
}  // namespace tolvar::test
