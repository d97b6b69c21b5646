// Picking operands out of an instruction text, converting literals, and
// the hex pairs of templates. Forms that only the full build knows ("$("
// expressions) and the compact build's wider labels have their own files.
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/literals.h"
#include "codegen/operands.h"
#include "support/core_fixture.h"

namespace tolvar::test {
namespace {

std::vector<std::string> all_operands(std::string_view text) {
  std::vector<std::string> operands;
  for (int n = 1; std::optional<std::string_view> operand = extract_operand(text, n); ++n)
    operands.emplace_back(*operand);
  return operands;
}

TEST(ExtractOperandTest, CountsOperandsOverTheWholeText) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"LOAD 200", {"200"}},
      {"LD R1,5", {"1", "5"}},
      {"MOV @R0,7", {"@R0", "7"}},
      {"LOAD -$10", {"-", "$10"}},
      {"LOAD $ff", {"$"}},
      {"OUT 12H", {"12"}},
      {"LOAD 1A,-3-4", {"1A", "-3", "-4"}},
      {"JP @L2+1", {"@L2", "1"}},
      {"B2B @LOOP_1?", {"2B", "@LOOP_1?"}},
      {"NOP", {}},
      {"", {}},
      {"X @", {"@"}},
  };
  for (const auto& [text, operands] : cases) {
    EXPECT_EQ(all_operands(text), operands) << text;
    // The cursor that the encoder reads them with: the same, in order,
    // then none however often it is asked.
    OperandCursor cursor(text, false);
    std::vector<std::string> taken;
    while (std::optional<std::string_view> operand = cursor.next()) taken.emplace_back(*operand);
    EXPECT_EQ(taken, operands) << text;
    EXPECT_EQ(cursor.next(), std::nullopt) << text;
  }
}

// The value or the message of a literal, read one way or the other.
template <typename Read>
std::string literal_outcome(Read&& read) {
  try {
    return std::to_string(read());
  } catch (const FatalError& error) {
    return error.message;
  }
}

class ScannedOperandTest : public CoreTest {};

// The encoder's one walk over a literal gives what finding it and then
// parsing it gives, over many generated texts.
TEST_F(ScannedOperandTest, SameOperandsAndValuesAsFindingThenParsing) {
  const char alphabet[] = "0123456789ABCDEFGZa$$--@@(()) ,.+x";
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    auto length = std::uniform_int_distribution<std::size_t>(0, 14 + round % 20)(random);
    for (std::size_t k = 0; k < length; ++k) text += alphabet[random() % (sizeof alphabet - 1)];
    OperandCursor plain(text, false);
    OperandCursor scanned(text, false);
    for (;;) {
      std::optional<std::string_view> operand = plain.next();
      std::optional<ScannedOperand> read = scanned.next_scanned();
      ASSERT_EQ(read.has_value(), operand.has_value()) << text;
      if (!operand) break;
      ASSERT_EQ(read->text, *operand) << text;
      ASSERT_EQ(read->literal, !operand->starts_with('@') && !starts_expression(*operand)) << text;
      if (!read->literal) continue;
      ASSERT_EQ(literal_outcome([&] { return checked_literal(a.diag, read->text, read->bits); }),
                literal_outcome([&] { return parse_literal(a.diag, *operand); }))
          << *operand << " in " << text;
    }
  }
}

TEST(ExtractOperandTest, EveryCallStartsAgainFromTheStart) {
  EXPECT_EQ(extract_operand("LD R1,5", 2), "5");
  EXPECT_EQ(extract_operand("LD R1,5", 1), "1");
  EXPECT_EQ(extract_operand("LD R1,5", 3), std::nullopt);
}

class ParseLiteralTest : public CoreTest {};

TEST_F(ParseLiteralTest, ValuesInTheAcceptedRange) {
  // Full-build values; the compact build delivers them as 16-bit integers.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"200", 200},   {"-5", -5},       {"$FF", 255},         {"$FFFF", 65535},     {"65535", 65535},
      {"-32767", -32767}, {"1A", 20},   {"1F", 25},           {"-", 0},             {"$", 0},
      {"$100000000", 0},  {"0", 0},     {"$7FFF", 32767},     {"32768", 32768},     {"-$10", -10},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(parse_literal(a.diag, text), static_cast<edition::Literal>(value)) << text;
  }
  EXPECT_EQ(a.diag.err, "");
}

TEST_F(ParseLiteralTest, OutOfRangeOrNonDigitIsRejected) {
  for (const char* text : {"$10000", "65536", "-32768", "@START", "$(1)", "1a", "12 "}) {
    a.diag.err.clear();
    EXPECT_EQ(failure_of([&] { parse_literal(a.diag, text); }),
              (Failure{"Numeric literal too long", "", compact_edition ? "" : shown(text)}))
        << text;
  }
}

TEST(HexPairValueTest, TemplateDigitRuleForAnyCharacter) {
  const std::pair<const char*, int> cases[] = {
      {"1C", 28}, {"9c", 156}, {"A", 10},  {"C9", 201}, {"c9", 201}, {"FF", 255}, {"ff", 255},
      {"00", 0},  {"1G", 32},  {"A ", 105}, {"0.", -41},  {"\xE1", -118},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(hex_pair_value(text), value) << text;
}

}  // namespace
}  // namespace tolvar::test
