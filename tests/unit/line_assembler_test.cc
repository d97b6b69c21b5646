// Assembling one line: its label definition, the entry chosen for the rest,
// and the directives ORG, PAD, PAD with NOP filling and BUILD.
#include <optional>
#include <ostream>
#include <string>

#include "source/line_assembler.h"
#include "support/core_fixture.h"

namespace tolvar::test {
namespace {

class LineAssemblerTest : public CoreTest {
 protected:
  void SetUp() override { load("NOP|00\nLOAD #|1C #\nLOAD $|2C $\n"); }
  std::int32_t assemble(std::string text, std::int32_t position = 0) { return assemble_line(a, position, text); }
  std::string value_of(std::string_view label) const {
    const Label* found = a.labels.find_label(label);
    return found ? std::to_string(found->value) : "none";
  }
};

struct AdvanceCase {
  const char* name;
  std::string text;
  std::int32_t position;
  std::int32_t origin;
  std::int32_t full;
  std::optional<std::int32_t> compact = std::nullopt;
};
// A case prints as its name, in the test's name and in its failures.
void PrintTo(const AdvanceCase& test_case, std::ostream* stream) { *stream << test_case.name; }

const AdvanceCase advance_cases[] = {
    {"EmptyText", "", 0, 0x100, 0},
    {"SpacesAlone", "    ", 0, 0x100, 0},
    {"Instruction", "LOAD 300", 0, 0x100, 3},
    {"InstructionAfterSpaces", "   LOAD   5 ", 7, 0x100, 2},
    {"Org", "ORG $200", 5, 0x100, 0},
    {"PadAlreadyAligned", "PAD 16", 0, 0x100, 0},
    {"PadToTheNextMultiple", "PAD 16", 1, 0x100, 15},
    {"PadOnANegativeAddress", "PAD 4", 0, -6, 2},
    {"PadByANegativeOperandMovesBack", "PAD -4", 1, 0x100, -1},
    {"PadUnderAHighOrigin", "PAD 3", 1, 0xFF00, 2, 0},
    {"PadByAPowerOfTwoUnderAHighOrigin", "PAD 16", 1, 0xFF00, 15},
    {"PadWithNopAlreadyAligned", "PAD 4, NOP", 0, 0x100, 0},
    {"BuildForwards", "BUILD 10", 2, 0x100, 8},
    {"BuildToZero", "BUILD 0", 5, 0x100, -5},
    {"BuildIgnoresTheOrigin", "BUILD $8000", 256, 0x1000, 32512},
    {"BuildFarBehind", "BUILD 10000", 50000, 0x100, -40000, 25536},
};

class LineAdvanceTest : public LineAssemblerTest, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(LineAdvanceTest, MovesThePosition) {
  const AdvanceCase& c = GetParam();
  a.settings.origin = static_cast<edition::Origin>(c.origin);
  EXPECT_EQ(assemble(c.text, c.position), compact_edition && c.compact ? *c.compact : c.full);
  EXPECT_EQ(a.diag.err, "");
}

INSTANTIATE_TEST_SUITE_P(Lines, LineAdvanceTest, ::testing::ValuesIn(advance_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
  const char* name;
  std::string text;
  Failure full;
  std::optional<Failure> compact = std::nullopt;
};
// A case prints as its name, in the test's name and in its failures.
void PrintTo(const FailureCase& test_case, std::ostream* stream) { *stream << test_case.name; }

const std::string long_name = "@" + std::string(24, 'N');
const std::string operand32 = std::string(31, '0') + "1";
const std::string operand31 = std::string(30, '0') + "1";
const std::string operand25 = std::string(24, '0') + "1";

const FailureCase failure_cases[] = {
    {"LabelWithoutColon", "  @L   NOP ", {"Label without terminating :", "", shown("@L NOP")}},
    {"IllegalOpcode", "FOO  BAR", {"Illegal opcode", "", shown("FOO BAR")}},
    {"IllegalOpcodeShowsTheTextAfterTheLabel", "@L:   FOO", {"Illegal opcode", "", shown("FOO")}},
    {"SecondLabelIsPartOfTheInstruction", "@L: @M: NOP", {"Illegal opcode", "", shown("@M: NOP")}},
    {"LabelTooLong", long_name + ": NOP", {"Label too long", "", shown(long_name)}},
    {"PadByZero", "PAD 0", {"PAD operand is zero", "", shown("PAD 0")}},
    {"DirectiveWithoutOperand", "PAD , NOP", {"Missing operand", "", shown("PAD , NOP")}},
    {"DirectiveLabelOperand", "ORG @X", {"Numeric literal too long", "", shown("@X")},
     Failure{"Numeric literal too long", "", ""}},
    {"DirectiveLiteralOutOfRange", "ORG 70000", {"Numeric literal too long", "", shown("70000")},
     Failure{"Numeric literal too long", "", ""}},
    {"DirectiveExpressionOperand", "ORG $(1)", {"Numeric literal too long", "", shown("$(1)")},
     Failure{"Illegal opcode", "", shown("ORG $(1)")}},
    {"DirectiveOperandOver31", "ORG " + operand32, {"Operand too long", "", shown(operand32)}},
    {"DirectiveOperandOf31", "ORG " + operand31, {"(none)", "", ""},
     Failure{"Operand too long", "", shown(operand31)}},
    {"DirectiveOperandOf25", "ORG " + operand25, {"(none)", "", ""},
     Failure{"Operand too long", "", shown(operand25)}},
};

class LineFailureTest : public LineAssemblerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LineFailureTest, EndsTheRun) {
  const FailureCase& c = GetParam();
  const Failure& expected = compact_edition && c.compact ? *c.compact : c.full;
  if (expected.message == "(none)") {  // the line is accepted in this edition
    EXPECT_EQ(assemble(c.text), 0);
    return;
  }
  EXPECT_EQ(failure_of([&] { assemble(c.text); }), expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineFailureTest, ::testing::ValuesIn(failure_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineAssemblerTest, LabelTakesThePositionPlusTheOrigin) {
  std::string longest(Label::name_chars, 'N');
  longest[0] = '@';
  EXPECT_EQ(assemble("@L:", 3), 0);
  EXPECT_EQ(assemble("@L :NOP", 3), 1);
  EXPECT_EQ(assemble("@L LD A:NOP", 4), 1);
  EXPECT_EQ(assemble(longest + ": NOP", 5), 1);
  EXPECT_EQ(value_of("@L"), "259");
  EXPECT_EQ(value_of("@L "), "259");
  EXPECT_EQ(value_of("@L LD A"), "260");
  EXPECT_EQ(value_of(longest), "261");
}

TEST_F(LineAssemblerTest, OrgSetsTheOriginAndLaterLabelsFollowIt) {
  EXPECT_EQ(assemble("@BEFORE: ORG $8000", 2), 0);
  EXPECT_EQ(a.settings.origin, static_cast<edition::Origin>(0x8000));
  EXPECT_EQ(assemble("@AFTER: NOP", 2), 1);
  EXPECT_EQ(value_of("@BEFORE"), "258");
  EXPECT_EQ(value_of("@AFTER"), compact_edition ? "-32766" : "32770");
}

TEST_F(LineAssemblerTest, PadWithNopFillsOneBytePerNop) {
  load("NOP|EA 11\n");  // tried before the one-byte NOP of SetUp
  EXPECT_EQ(assemble("PAD 4, NOP", 2), 2);
  EXPECT_EQ(image_bytes(a, 2, 5), (std::vector<int>{0xEA, 0xEA, 0x11}));
}

TEST_F(LineAssemblerTest, PadWithNopNeedsAnEntryOnlyWhenItFills) {
  a.table.release_table();
  load("");
  EXPECT_EQ(assemble("PAD 4, NOP", 0), 0);
  EXPECT_EQ(failure_of([&] { assemble("PAD 4, NOP", 1); }), (Failure{"Illegal opcode", "", shown("NOP")}));
}

TEST_F(LineAssemblerTest, DataFileOrgIsAnOrdinaryInstruction) {
  load("ORG $|AA $\n");
  EXPECT_EQ(assemble("ORG $200", 0), 3);
  EXPECT_EQ(a.settings.origin, 0x100);
  EXPECT_EQ(image_bytes(a, 0, 3), (std::vector<int>{0xAA, 0x00, 0x02}));
}

}  // namespace
}  // namespace tolvar::test
