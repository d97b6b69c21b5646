// Operand expressions of the extended dialect: values under the C
// precedence, the faults with the part of the text each names, values that
// wait for a later name, and the places where the matcher may end an
// operand.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/known_names.h"
#include "operand/expression_grammar.h"
#include "operand/operand_value.h"

namespace tolvar {
namespace {

// Operand texts go to evaluate_operand and expression_ends, and the results are compared with
// tables. SomeNames stands in for the assembler's state: a few fixed names and the address that
// "*" reads. A name it does not know gives std::nullopt, which lets the tests tell an evaluation
// that waits for a later name from one that is known or has failed. A failed one carries a message
// and the part of the text at fault.
class SomeNames : public KnownNames {
 public:
  std::optional<std::int32_t> value_of(std::string_view name) const override {
    if (name == "@A") return 0x10;
    // The two bytes differ, so a case shows which of them "<" or ">" took.
    if (name == "@T") return 0x1234;
    if (name == "@Z") return 0;
    if (name == "@MAX") return std::numeric_limits<std::int32_t>::max();
    if (name == "@S.L") return 7;
    return std::nullopt;
  }
  std::optional<std::int32_t> line_address() const override { return 0x8000; }
};

struct ValueCase {
  const char* text;
  std::int32_t value;
};

// Division truncates toward zero, so -7/2 is -3 and -7%3 is -1. A leading "<" or ">" applies to
// the whole expression: >@T+$100 is the high byte of 0x1334, which is 0x13, and not 0x12+0x100. In
// **2 the first star is the line address and the second multiplies, giving 0x10000.
TEST(OperandExpression, Values) {
  const ValueCase cases[] = {
      {"1+2*3", 7},          {"10-4-3", 3},        {"2*3%4", 2},           {"7/2", 3},
      {"-7/2", -3},          {"-7%3", -1},         {"1<<2+1", 8},          {"$80>>3", 0x10},
      {"-16>>2", -4},        {"1|6&3", 3},         {"5^1|2", 6},           {"1<2==1", 1},
      {"2<=2", 1},           {"3>=4", 0},          {"5>3", 1},             {"3!=3", 0},
      {"3>2&&0||1", 1},      {"0&&1/0", 0},        {"1||1/0", 1},          {"!5", 0},
      {"!0", 1},             {"~0", -1},           {"--1", 1},             {"-(2+3)", -5},
      {"2*(1+2)", 6},        {"(1+2)*3", 9},       {"((((7))))", 7},       {"@A+1", 0x11},
      {"@T>>8", 0x12},       {"*", 0x8000},        {"*+2", 0x8002},        {"**2", 0x10000},
      {"'A'", 65},           {"'\\n'", 10},        {"'\\''", 39},          {"'\\x7f'", 127},
      {"%1010", 10},         {"$FF", 255},         {"1A", 20},             {"-5", -5},
      {"-$10", -16},         {"1 + 2 * 3", 7},     {"@MAX-1+1", std::numeric_limits<std::int32_t>::max()},
      {"<@T+1", 0x35},       {">@T+$100", 0x13},   {"@S.L*2", 14},         {"$", 0},
      {"1+*", 0x8001},
  };
  SomeNames names;
  for (const ValueCase& c : cases) {
    Evaluation e = evaluate_operand(c.text, names);
    EXPECT_TRUE(e.known()) << c.text << ": " << e.message;
    EXPECT_EQ(e.value, c.value) << c.text;
  }
}

struct FaultCase {
  const char* text;
  const char* message;
  const char* where;
};

// 1<<31 has a valid count but its result passes the 32-bit maximum, while 1<<32 already fails on
// the count. -@MAX-2 lands one below the minimum. The literal 70000 is refused although a computed
// value may be that large, as **2 shows. @LATER/0 fails at once instead of waiting, since no value
// of the name could mend it.
TEST(OperandExpression, FaultsNameTheirPart) {
  const FaultCase cases[] = {
      {"1/0", "Division by zero in expression", "/"},
      {"1%@Z", "Modulo by zero in expression", "%"},
      {"@MAX+1", "Expression overflows 32 bits", "+"},
      {"-@MAX-2", "Expression overflows 32 bits", "-"},
      {"1<<31", "Expression overflows 32 bits", "<<"},
      {"1<<32", "Shift count outside 0..31 in expression", "<<"},
      {"1>>-1", "Shift count outside 0..31 in expression", ">>"},
      {"1+", "Operand expected in expression", "+"},
      {"1+/", "Operand expected in expression", "/"},
      {"1+#", "Unexpected character in expression", "#"},
      {"2*(1+2", "Missing ) in expression", "("},
      {"1 2", "Unexpected character in expression", "2"},
      {"5X", "Numeric literal too long", "5X"},
      {"70000", "Numeric literal too long", "70000"},
      {"'\\q'", "Unknown escape in character literal", "\\q"},
      {"<", "Operand expected after <", "<"},
      {"1+$(2)", "Unexpected character in expression", "$"},
      {"@LATER/0", "Division by zero in expression", "/"},
  };
  SomeNames names;
  for (const FaultCase& c : cases) {
    Evaluation e = evaluate_operand(c.text, names);
    EXPECT_TRUE(e.failed()) << c.text;
    EXPECT_EQ(e.message, c.message) << c.text;
    EXPECT_EQ(e.where, c.where) << c.text;
  }
}

TEST(OperandExpression, LaterNamesWaitAndSayWhich) {
  SomeNames names;
  Evaluation e = evaluate_operand("@A+@LATER*2+@NEXT", names);
  EXPECT_EQ(e.status, Evaluation::Status::later);
  // Two names are unknown here, and the one reported is the first in the text.
  EXPECT_EQ(e.where, "@LATER");
  EXPECT_TRUE(e.holds_name);
  // A side that C does not evaluate decides nothing.
  EXPECT_TRUE(evaluate_operand("0&&@LATER", names).known());
  EXPECT_FALSE(evaluate_operand("1+2", names).holds_name);
}

TEST(OperandExpression, NestingHasALimit) {
  SomeNames names;
  // The limit is inclusive: max_operand_nesting parentheses still evaluate, and one more pair
  // fails.
  std::string deep = std::string(max_operand_nesting, '(') + "1" + std::string(max_operand_nesting, ')');
  EXPECT_TRUE(evaluate_operand(deep, names).known());
  EXPECT_EQ(evaluate_operand("(" + deep + ")", names).message, "Expression nested too deeply");
}

struct EndsCase {
  const char* text;
  std::size_t at;
  std::vector<std::size_t> ends;
};

// Ends are positions in the whole text, not counted from the start: "LD A,5" read from 5 gives 6.
// "@OFF+1)" may end after the name (4) or after the sum (6), and the stray parenthesis is left to
// the pattern. An operator without its operand or an unclosed parenthesis adds no end, so "2*(1+2"
// offers just 1.
TEST(OperandExpression, EndsAreWhereACompleteExpressionEnds) {
  const EndsCase cases[] = {
      {"@OFF+1)", 0, {4, 6}},
      {"1+2*3", 0, {1, 3, 5}},
      {"-(1+2),X", 0, {6}},
      {"2*(1+2", 0, {1}},
      {"(1+2)*3", 0, {}},  // a leading parenthesis belongs to the pattern
      {"LD A,5", 5, {6}},
      {"1 + 2", 0, {1, 5}},
      {"'A'+'\\''", 0, {3, 8}},
      {"5X", 0, {1}},
      {"1+", 0, {1}},
      {"$(1)+2", 0, {}},
  };
  for (const EndsCase& c : cases) {
    std::vector<std::size_t> ends;
    expression_ends(c.text, c.at, ends);
    EXPECT_EQ(ends, c.ends) << c.text;
  }
}

}  // namespace
}  // namespace tolvar
