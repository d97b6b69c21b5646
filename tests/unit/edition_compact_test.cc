// What tolvar16 does differently: literals delivered in 16 bits, the byte
// fit -128..127, the wide label class, "$(" as an ordinary "$" literal, and
// literal errors reported without their text.
#include <string>
#include <vector>

#include "base/literals.h"
#include "codegen/operands.h"
#include "source/line_assembler.h"
#include "support/core_fixture.h"
#include "base/label_chars.h"
#include "table/matcher.h"

namespace tolvar::test {
namespace {

TEST(CompactOperandTest, DollarParenthesisIsALiteralAndLabelsRunWide) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"ADD $(@X+1),-3", {"$", "@X", "1", "-3"}},
      {"JP @LOOP.2", {"@LOOP.2"}},
      {"LD $(1)),2", {"$", "1", "2"}},
      {"MOV @R0,7", {"@R0", "7"}},
      {"JP @X+1", {"@X", "1"}},
      {"JP @A$B%C^D", {"@A$B%C^D"}},
      {"JP @A(1)", {"@A", "1"}},
  };
  for (const auto& [text, operands] : cases) {
    std::vector<std::string> taken;
    for (int n = 1; auto operand = extract_operand(text, n); ++n) taken.emplace_back(*operand);
    EXPECT_EQ(taken, operands) << text;
  }
}

TEST(CompactLabelCharsTest, EveryPrintableCharacterButEight) {
  for (int byte = 0; byte < 256; ++byte) {
    char c = static_cast<char>(byte);
    bool expected = byte > 0x20 && byte <= 0x7F && std::string_view("()[],:+-").find(c) == std::string_view::npos;
    EXPECT_EQ(is_label_char(c), expected) << byte;
  }
}

class CompactLiteralTest : public CoreTest {};

TEST_F(CompactLiteralTest, ValuesDeliveredAs16BitIntegers) {
  const std::pair<const char*, std::int16_t> cases[] = {
      {"200", 200},     {"-5", -5},          {"$7FFF", 32767}, {"32767", 32767}, {"$8000", -32768},
      {"32768", -32768}, {"$FFFF", -1},      {"65535", -1},    {"-32767", -32767},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(parse_literal(a.diag, text), value) << text;
}

TEST_F(CompactLiteralTest, RejectedWithoutShowingTheText) {
  for (bool debug_piped : {false, true}) {
    a.settings.debug_piped = debug_piped;
    for (const char* text : {"$10000", "65536", "-32768", "@X", "1a"}) {
      EXPECT_EQ(failure_of([&] { parse_literal(a.diag, text); }), (Failure{"Numeric literal too long", "", ""}))
          << text;
    }
  }
}

TEST(CompactByteFitTest, SizeTakenAs16BitsMustLieWithinMinus128To127) {
  const std::pair<const char*, int> cases[] = {
      {"LOAD 127", 2},  {"LOAD 128", 0},   {"LOAD -128", 2},    {"LOAD -129", 0},   {"LOAD $7F", 2},
      {"LOAD $80", 0},  {"LOAD 255", 0},   {"LOAD $FF", 0},     {"LOAD 65535", 2},  {"LOAD $FFFF", 2},
      {"LOAD 65536", 2}, {"LOAD $FF80", 2}, {"LOAD $FF7F", 0},  {"LOAD @X", 0},     {"LOAD $(1)", 0},
  };
  for (const auto& [text, score] : cases) EXPECT_EQ(match_pattern("LOAD #", text), score) << text;
}

class CompactAssemblyTest : public CoreTest {
 protected:
  void SetUp() override { load("LOAD #|1C #\nLOAD $|2C $\n"); }
  std::vector<int> assemble(std::string line) {
    std::int32_t length = assemble_line(a, 0, line);
    resolve_fixups(a, a.fixups, a.labels);
    return image_bytes(a, 0, length);
  }
};

TEST_F(CompactAssemblyTest, ByteAndWordFormsUnderTheNarrowByteFit) {
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"LOAD 200", {0x2C, 0xC8, 0x00}}, {"LOAD $FF", {0x2C, 0xFF, 0x00}}, {"LOAD -5", {0x1C, 0xFB}},
      {"LOAD 65535", {0x1C, 0xFF}},     {"LOAD 127", {0x1C, 0x7F}},
  };
  for (const auto& [line, bytes] : cases) EXPECT_EQ(assemble(line), bytes) << line;
}

TEST_F(CompactAssemblyTest, ByteFitOf65536IsRejectedByTheLiteral) {
  EXPECT_EQ(failure_of([&] { assemble("LOAD 65536"); }), (Failure{"Numeric literal too long", "", ""}));
}

TEST_F(CompactAssemblyTest, ExpressionTextMatchesNoEntry) {
  EXPECT_EQ(failure_of([&] { assemble("LOAD $(4*100)"); }), (Failure{"Illegal opcode", "", shown("LOAD $(4*100)")}));
}

TEST_F(CompactAssemblyTest, NegativeOriginGivesTheSameWordBytes) {
  EXPECT_EQ(assemble("ORG $8000"), (std::vector<int>{}));
  EXPECT_EQ(assemble("@L: LOAD @L"), (std::vector<int>{0x2C, 0x00, 0x80}));
  EXPECT_EQ(a.labels.find_label("@L")->value, -32768);
}

TEST_F(CompactAssemblyTest, LabelWithADotIsOneReference) {
  a.labels.define_label(a.diag, "@A.B", 0x1234);
  EXPECT_EQ(assemble("LOAD @A.B"), (std::vector<int>{0x2C, 0x34, 0x12}));
}

}  // namespace
}  // namespace tolvar::test
