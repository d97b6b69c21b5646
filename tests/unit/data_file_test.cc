// The data-file loader: a byte stream in which a pattern runs to the next
// "|" and a template to the next newline, and the search order it leaves.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/core_fixture.h"
#include "table/instruction_table.h"

namespace tolvar::test {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

class DataFileTest : public CoreTest {
 protected:
  // The whole table, most recently added entry first.
  Entries search_order() const {
    Entries entries;
    for (std::size_t rank = 0; rank < a.table.size(); ++rank)
      entries.emplace_back(a.table.in_search_order(rank).pattern, a.table.in_search_order(rank).encoding);
    return entries;
  }
  // The entries of the data files alone, in the order they were read.
  Entries loaded() const {
    Entries entries = search_order();
    entries.resize(entries.size() - 4);
    return Entries(entries.rbegin(), entries.rend());
  }
};

const Entries builtins = {{"BUILD $", "."}, {"PAD $, NOP", "."}, {"PAD $", "."}, {"ORG $", "."}};

TEST_F(DataFileTest, EmptyFileLeavesTheFourBuiltinsTriedBuildFirstAndOrgLast) {
  load("");
  EXPECT_EQ(search_order(), builtins);
  EXPECT_EQ(a.table.build_entry, &a.table.in_search_order(0));
  EXPECT_EQ(a.table.pad_nop_entry, &a.table.in_search_order(1));
  EXPECT_EQ(a.table.pad_entry, &a.table.in_search_order(2));
  EXPECT_EQ(a.table.org_entry, &a.table.in_search_order(3));
}

struct StreamCase {
  const char* name;
  std::string bytes;
  Entries entries;  // in file order
};
// A case prints as its name, in the test's name and in its failures.
void PrintTo(const StreamCase& test_case, std::ostream* stream) { *stream << test_case.name; }

const std::string a28(28, 'A');
const std::string long_pattern = a28 + "   B";               // 32 characters, spaces inside
const std::string long_template = "0123456789ABC   D";      // 17 characters, spaces inside

const StreamCase stream_cases[] = {
    {"TrailingSpacesDropped", "LOAD #  |1C #  \n", {{"LOAD #", "1C #"}}},
    {"LeadingSpaceKept", " LOAD #|1C #\n", {{" LOAD #", "1C #"}}},
    {"BlankLineSwallowedIntoNextPattern", "NOP|00\n\nLOAD #|1C #\n", {{"NOP", "00"}, {"\nLOAD #", "1C #"}}},
    {"LineWithoutBarContinuesIntoNext", "HALT\nNOP|00\n", {{"HALT\nNOP", "00"}}},
    {"CommentLines", "* table\nNOP|00\n*LOAD #|1C #\n", {{"NOP", "00"}}},
    {"FinalCommentWithoutNewline", "NOP|00\n* end", {{"NOP", "00"}}},
    {"OnlyComments", "* one\n* two\n", {}},
    {"StarInsideIsOrdinary", "A*B|0*\n", {{"A*B", "0*"}}},
    {"StarAfterBlankLineIsNoComment", "NOP|00\n\n*X|01\n", {{"NOP", "00"}, {"\n*X", "01"}}},
    {"CarriageReturnKeptInTemplate", "LOAD #|1C #\r\n", {{"LOAD #", "1C #\r"}}},
    {"SpacesBeforeCarriageReturnStay", "LOAD #|1C # \r\n", {{"LOAD #", "1C # \r"}}},
    {"CarriageReturnBeforeBarEndsUpInPattern", "NOP\r|00\r\n", {{"NOP\r", "00\r"}}},
    {"TemplateCutTo15PatternIntact", "X|0123456789ABCDEF01\n", {{"X", "0123456789ABCDE"}}},
    {"PatternCutTo30", std::string(31, 'P') + "|00\n", {{std::string(30, 'P'), "00"}}},
    {"CutsComeAfterTrimming", long_pattern + "|" + long_template + "\n",
     {{a28 + "  ", "0123456789ABC  "}}},
    {"FieldsOfExactWidthKeptWhole", std::string(30, 'P') + "  |" + std::string(15, 'E') + "  \n",
     {{std::string(30, 'P'), std::string(15, 'E')}}},
    {"FurtherBarIsTemplateByte", "A|B|C\n", {{"A", "B|C"}}},
    {"LineStartingWithBarHasEmptyPattern", "|00\n", {{"", "00"}}},
    {"FinalLineWithoutNewline", "NOP|00\nHALT|76", {{"NOP", "00"}, {"HALT", "76"}}},
    {"FinalBytesWithoutBarGiveEmptyTemplate", "NOP|00\nHALT", {{"NOP", "00"}, {"HALT", ""}}},
    {"FinalLineWithoutBarKeepsItsNewline", "NOP|00\nHALT\n", {{"NOP", "00"}, {"HALT\n", ""}}},
    {"EndRightAfterBar", "NOP|", {{"NOP", ""}}},
    {"NulEndsEachField", std::string("LO\0AD #|1C\0 #\n", 14), {{"LO", "1C"}}},
};

class DataFileStreamTest : public DataFileTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(DataFileStreamTest, StoresTheCutFields) {
  load(GetParam().bytes);
  EXPECT_EQ(loaded(), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(Stream, DataFileStreamTest, ::testing::ValuesIn(stream_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// In a declared file a second "|" starts the entry's flow mark, which is no
// part of the template and does not count in its 15 characters; without
// the declaration it stays a template byte and marks nothing.
TEST_F(DataFileTest, DeclaredFileReadsAFlowMarkAfterASecondBar) {
  load("*tolvar: extended\nJP $|C3 $|jump\nJR NZ,$|20 ^| branch \r\nRET|C9|return\nNOP|00|\n"
       "CALL $|0123456789ABCDE|call\nJP (HL)|E9|indirect\nHALT|76\n");
  EXPECT_EQ(loaded(), (Entries{{"JP $", "C3 $"}, {"JR NZ,$", "20 ^"}, {"RET", "C9"}, {"NOP", "00"},
                               {"CALL $", "0123456789ABCDE"}, {"JP (HL)", "E9"}, {"HALT", "76"}}));
  std::vector<FlowMark> marks;
  for (std::size_t rank = a.table.size() - 4; rank-- > 0;) marks.push_back(a.table.in_search_order(rank).flow);
  EXPECT_EQ(marks, (std::vector<FlowMark>{FlowMark::jump, FlowMark::branch, FlowMark::ret, FlowMark::none,
                                          FlowMark::call, FlowMark::indirect, FlowMark::none}));
}

TEST_F(DataFileTest, UndeclaredFileKeepsASecondBarInTheTemplate) {
  load("JP $|C3 $|jump\n");
  EXPECT_EQ(loaded(), (Entries{{"JP $", "C3 $|jump"}}));
  EXPECT_EQ(a.table.in_search_order(0).flow, FlowMark::none);
}

// The table cuts on its own, whoever hands it the fields.
TEST(InstructionTableTest, AddTableEntryCutsPatternTo30AndTemplateTo15) {
  const std::string pattern30 = "LD (IX+#),#" + std::string(19, 'P');
  const std::string template15 = "DD 36 # # " + std::string(5, 'E');
  const Entries cases = {
      {pattern30 + "Q", template15 + "F"},
      {pattern30 + std::string(1000, 'Q'), template15 + std::string(1000, 'F')},
      {pattern30, template15},
  };
  for (const auto& [pattern, encoding] : cases) {
    InstructionTable table;
    const TableEntry& entry = table.add_table_entry(pattern, encoding);
    EXPECT_EQ(entry.pattern, pattern30) << pattern.size();
    EXPECT_EQ(entry.encoding, template15) << encoding.size();
    EXPECT_EQ(&table.in_search_order(0), &entry);
  }
  InstructionTable table;
  EXPECT_EQ(table.add_table_entry("NOP", "00").pattern, "NOP");
  EXPECT_EQ(table.add_table_entry("", "").encoding, "");
}

TEST_F(DataFileTest, LaterFileAndLaterLineTriedFirstBuiltinsOnceAtTheEnd) {
  load("A1|01\nA2|02\n");
  load("B1|11\nB2|12\n");
  Entries expected = {{"B2", "12"}, {"B1", "11"}, {"A2", "02"}, {"A1", "01"}};
  expected.insert(expected.end(), builtins.begin(), builtins.end());
  EXPECT_EQ(search_order(), expected);
}

TEST_F(DataFileTest, SameFileTwiceGivesTwoCopies) {
  load("NOP|00\n");
  load("NOP|00\n");
  EXPECT_EQ(loaded(), (Entries{{"NOP", "00"}, {"NOP", "00"}}));
}

TEST_F(DataFileTest, MultiMegabyteFieldsAreStoredCut) {
  const std::size_t huge = 3 << 20;
  load(std::string(huge, 'P') + "  |" + std::string(huge, '1') + "\nNOP|00\n" + std::string(huge, 'Q'));
  EXPECT_EQ(loaded(), (Entries{{std::string(30, 'P'), std::string(15, '1')}, {"NOP", "00"},
                               {std::string(30, 'Q'), ""}}));
}

TEST_F(DataFileTest, MissingFileEndsTheRunWithoutShowingTheName) {
  MemoryOpener opener;
  Failure failure = failure_of([&] { load_data_file(a.table, a.diag, opener, "nowhere.dat"); });
  EXPECT_EQ(failure, (Failure{"Cannot locate data file", "", ""}));
}

}  // namespace
}  // namespace tolvar::test
