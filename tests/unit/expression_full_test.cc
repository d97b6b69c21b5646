// Constant expressions "$(" ... ")": their precedence (bitwise tightest,
// then "* / % >>", then "+ -"), their errors with the text each shows, and
// how they reach the image through operands and fix-ups.
#include <limits>
#include <string>
#include <vector>

#include "codegen/encoder.h"
#include "codegen/operands.h"
#include "source/line_assembler.h"
#include "support/core_fixture.h"
#include "symbols/expression.h"
#include "base/label_chars.h"

namespace tolvar::test {
namespace {

constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();

class ExpressionTest : public CoreTest {
 protected:
  void define(std::string_view name, std::int32_t value) { a.labels.define_label(a.diag, name, value); }
  void define_labels() {
    define("@START", 0x100);
    define("@A", 0x10);
    define("@A#1", 0x20);
    define("@END", 0x130);
  }
};

struct ValueCase {
  const char* text;
  std::int32_t value;
};

const ValueCase value_cases[] = {
    {"$(1+2*3)", 7},
    {"$(2*3&1)", 2},
    {"$(6&3^1)", 3},
    {"$(8>>1+1)", 5},
    {"$(1-2-3)", -4},
    {"$(0-5)", -5},
    {"$((0-7)/2)", -3},
    {"$((0-7)%2)", -1},
    {"$((0-8)>>1)", -4},
    {"$(1>>32)", 1},
    {"$($1F)", 31},
    {"$(1F)", 25},
    {"$(65535*65535)", -131071},
    {"$( 2 * ( 3 + 4 ) )", 14},
    {"$(@END-@START)", 0x30},
    {"$(@A-1)", 0x0F},
    {"$(@A#1)", 0x20},
    {"$(@A|@A#1)", 0x30},
    {"$( @A + 1 )", 0x11},
    {"$(1>>33)", 0},
    {"$(1|2^3)", 0},
    {"$(7%(0-2))", 1},
    {"$(((((8)))))", 8},
    {"$(32768*32768*2)", int_min},
    {"$(32768*32768*2/(0-1))", int_min},
    {"$(32768*32768*2%(0-1))", 0},
    {"$(32768*32768*2%3)", -2},
    {"$(32768*32768*2/3)", -715827882},
    {"$(32768*32768*2>>31)", -1},
    {"$(256*256*256*256-1)", -1},
};

TEST_F(ExpressionTest, ValuesByPrecedenceAndWrapAround) {
  define_labels();
  for (const ValueCase& c : value_cases) EXPECT_EQ(eval_expression(a, a.labels, c.text), c.value) << c.text;
  EXPECT_EQ(a.diag.err, "");
}

struct ErrorCase {
  std::string text;
  const char* message;
  std::string shown_text;
};

const std::string nested64 = "$(" + std::string(64, '(') + "1" + std::string(64, ')') + ")";
const std::string nested65 = "$(" + std::string(65, '(') + "1" + std::string(65, ')') + ")";

const ErrorCase error_cases[] = {
    {"@X+1", "Why are we parsing this constant expression?", "@X+1"},
    {"(1)", "Why are we parsing this constant expression?", "(1)"},
    {"$($ff)", "Mismatched constant expression", "$($ff)"},
    {"$(1>2)", "Mismatched constant expression", "$(1>2)"},
    {"$(1<<2)", "Mismatched constant expression", "$(1<<2)"},
    {"$(1> >2)", "Mismatched constant expression", "$(1> >2)"},
    {"$(1 2)", "Mismatched constant expression", "$(1 2)"},
    {"$((1+2)", "Mismatched constant expression", "$((1+2)"},
    {"$(1+(2)", "Mismatched constant expression", "$(1+(2)"},
    {"$(1\t+2)", "Mismatched constant expression", "$(1\t+2)"},
    {"$(1+2\t)", "Mismatched constant expression", "$(1+2\t)"},
    {"$(@A.B)", "Mismatched constant expression", "$(@A.B)"},
    {"$(1))", "Unterminated constant expression", "$(1))"},
    {"$(1)2", "Unterminated constant expression", "$(1)2"},
    {"$(1) ", "Unterminated constant expression", "$(1) "},
    {"$(", "Weird constant expression", "$("},
    {"$(1+", "Weird constant expression", "$(1+"},
    {"$((2*", "Weird constant expression", "$((2*"},
    {"$(1&  ", "Weird constant expression", "$(1&  "},
    // An operand missing before ")" or an operator is rejected where it
    // stands; any other character ends the expression without its ")".
    {"$()", "Missing operand in constant expression", "$()"},
    {"$(1+)", "Missing operand in constant expression", "$(1+)"},
    {"$( )", "Missing operand in constant expression", "$( )"},
    {"$(-5)", "Missing operand in constant expression", "$(-5)"},
    {"$(2*-3)", "Missing operand in constant expression", "$(2*-3)"},
    {"$(>>1)", "Missing operand in constant expression", "$(>>1)"},
    {"$(>1)", "Mismatched constant expression", "$(>1)"},
    {"$(\t1)", "Mismatched constant expression", "$(\t1)"},
    {"$(1+\t2)", "Mismatched constant expression", "$(1+\t2)"},
    {"$((x))", "Mismatched constant expression", "$((x))"},
    {"$(65536)", "Numeric literal too long", "65536"},
    {"$($10000)", "Numeric literal too long", "$10000"},
    {"$(1+99999*0)", "Numeric literal too long", "99999"},
    {"$(@NOWHERE+1)", "Unknown label in constant expression", "@NOWHERE"},
    {"$(@P+@Q)", "Unknown label in constant expression", "@P"},
    {"$(@start)", "Unknown label in constant expression", "@start"},
    {"$(1/0)", "Division by zero in constant expression", "$(1/0)"},
    {"$(1%0)", "Division by zero in constant expression", "$(1%0)"},
    {"$(5/(3-3))", "Division by zero in constant expression", "$(5/(3-3))"},
    {"$(@P/0)", "Unknown label in constant expression", "@P"},
    {"$(1/0+@P)", "Division by zero in constant expression", "$(1/0+@P)"},
    {"$(99999/0)", "Numeric literal too long", "99999"},
    {nested65, "Constant expression nested too deeply", nested65},
};

TEST_F(ExpressionTest, ErrorsShowTheirText) {
  define_labels();
  for (const ErrorCase& c : error_cases) {
    a.diag.err.clear();
    EXPECT_EQ(failure_of([&] { eval_expression(a, a.labels, c.text); }), (Failure{c.message, "", shown(c.shown_text)}))
        << c.text;
  }
}

TEST_F(ExpressionTest, NestingUpToTheLimitIsAccepted) { EXPECT_EQ(eval_expression(a, a.labels, nested64), 1); }

TEST_F(ExpressionTest, QuietModeTakesTheLatestLabel) {
  a.settings.quiet = true;
  EXPECT_EQ(failure_of([&] { eval_expression(a, a.labels, "$(@NOWHERE+1)"); }),
            (Failure{"Unknown label in constant expression", "", shown("@NOWHERE")}));
  a.diag.err.clear();
  define_labels();
  EXPECT_EQ(eval_expression(a, a.labels, "$(@NOWHERE+1)"), 0x131);
  EXPECT_EQ(eval_expression(a, a.labels, "$(@A-@NOWHERE)"), 0x10 - 0x130);
  EXPECT_EQ(a.diag.err, "");
}

TEST_F(ExpressionTest, ErrorInDebugPipedModeWritesTheScript) {
  a.settings.debug_piped = true;
  EXPECT_EQ(failure_of([&] { eval_expression(a, a.labels, "$(1 2)"); }),
            (Failure{"Mismatched constant expression", "a\n$(1 2)\n\nu\nq\n", ""}));
}

TEST(ExpressionOperandTest, ExtractionBalancesTheParentheses) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"ADD $(@X+1),-3", {"$(@X+1)", "-3"}},
      {"JP $(@END-2)", {"$(@END-2)"}},
      {"JP $(1+(2*3)),5", {"$(1+(2*3))", "5"}},
      {"JP $(1+2", {"$(1+2"}},
      {"LD $(1)),2", {"$(1)", "2"}},
      {"LD -$(1)", {"-", "$(1)"}},
      {"JP @LOOP.2", {"@LOOP", "2"}},
  };
  for (const auto& [text, operands] : cases) {
    std::vector<std::string> taken;
    for (int n = 1; auto operand = extract_operand(text, n); ++n) taken.emplace_back(*operand);
    EXPECT_EQ(taken, operands) << text;
  }
}

TEST(ExpressionLabelCharsTest, NarrowClass) {
  for (int byte = 0; byte < 256; ++byte) {
    char c = static_cast<char>(byte);
    bool expected = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                    std::string_view("#?@_~\x7F").find(c) != std::string_view::npos;
    EXPECT_EQ(is_label_char(c), expected) << byte;
  }
}

class ExpressionFixupTest : public ExpressionTest {};

TEST_F(ExpressionFixupTest, EveryFieldKind) {
  define("@V", 300);
  define("@T", 0x110);
  TableEntry entry{"", "# $ ^ %", {}};
  EXPECT_EQ(emit_encoding(a, a.fixups, entry, 0, "X $(@V),$(@V*2),$(@T+1),$(@T-1)"), 6);
  EXPECT_EQ(image_bytes(a, 0, 6), (std::vector<int>{0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF}));
  resolve_fixups(a, a.fixups, a.labels);
  EXPECT_EQ(image_bytes(a, 0, 6), (std::vector<int>{0x2C, 0x58, 0x02, 0x0D, 0x09, 0x00}));
}

TEST_F(ExpressionFixupTest, ShortJumpOfAnExpression) {
  define("@T", 0x300);
  a.fixups.add_fixup("$(@T+1)", 0, FIXUP_REL_BYTE);
  EXPECT_EQ(failure_of([&] { resolve_fixups(a, a.fixups, a.labels); }), (Failure{"Short jump > 128 bytes", "", "|$(@T+1)| 512 bytes\n"}));
}

TEST_F(ExpressionFixupTest, ByteFormChosenForAnExpressionWithoutLabels) {
  load("LOAD #|1C #\nLOAD $|2C $\n");
  std::string line = "LOAD $(4*100)";
  EXPECT_EQ(assemble_line(a, 0, line), 2);
  resolve_fixups(a, a.fixups, a.labels);
  EXPECT_EQ(image_bytes(a, 0, 2), (std::vector<int>{0x1C, 0x90}));
}

}  // namespace
}  // namespace tolvar::test
