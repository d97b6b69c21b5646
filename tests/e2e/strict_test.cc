// --strict: the values that the format cuts to fit a field, literals
// without digits, and bytes that a later line places over an earlier one's
// after BUILD moved back, end the run at their place; a program that passes
// gives the bytes it gives without --strict.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

// A byte form for small values as the 6502's zero page has it, and a word
// field fed from a "$" marker into a "#" field.
const char* const strict_dat =
    "NOP|EA\n"
    "LD A,#|3E #\n"
    "STA #|85 #\n"
    "STA $|8D $\n"
    "LDW $|21 $\n"
    "LDB $|06 #\n"
    "DB #|#\n"
    "DW $|$\n"
    "JR $|18 ^\n"
    "LD A,(IX-#)|DD 7E #\n"
    "JP $|C3 $\n";

E2ECase strict_case(std::string name, std::string source, Expected expected, std::optional<Expected> compact = {},
                    std::vector<std::string> more_args = {}) {
  E2ECase c;
  c.name = std::move(name);
  c.files = {{"t.dat", strict_dat}};
  c.args = {"-f", "t.dat", "--strict"};
  c.args.insert(c.args.end(), more_args.begin(), more_args.end());
  c.stdin_bytes = std::move(source);
  c.expected = std::move(expected);
  c.compact = std::move(compact);
  return c;
}

std::vector<E2ECase> truncations() {
  const std::vector<std::string> gnu = {"--gnu-errors"};
  const Expected compact_illegal_2 = fails_showing("LD A,$(300)", "Illegal opcode");
  return {
      strict_case("expression_too_wide_for_a_byte", "NOP\nLD A,$(300)\n",
                  fails_showing("$(300)", "Value out of range for a byte field"), compact_illegal_2),
      strict_case("expression_too_wide_for_a_byte_gnu", "NOP\nLD A,$(300)\n",
                  Expected{"",
                           "<stdin>:2:6: error: Value out of range for a byte field\nLD A,$(300)\n     ^~~~~~\n"
                           "<stdin>:2:6: note: the value is 300 ($12C)\n",
                           1},
                  Expected{"",
                           "<stdin>:2:1: error: Illegal opcode\nLD A,$(300)\n^~~~~~~~~~~\n"
                           "<stdin>:2:1: note: constant expressions $( ) need the full build, tolvar\n",
                           1}, gnu),
      // The expression holds no label, so it sizes as a byte: zero page.
      strict_case("zero_page_form_chosen_for_a_wide_expression", "NOP\nSTA $($D000+32)\n",
                  Expected{"",
                           "<stdin>:2:5: error: Value out of range for a byte field\nSTA $($D000+32)\n    ^~~~~~~~~~~\n"
                           "<stdin>:2:5: note: the value is 53280 ($D020)\n",
                           1},
                  Expected{"",
                           "<stdin>:2:1: error: Illegal opcode\nSTA $($D000+32)\n^~~~~~~~~~~~~~~\n"
                           "<stdin>:2:1: note: constant expressions $( ) need the full build, tolvar\n",
                           1}, gnu),
      strict_case("literal_from_a_word_marker_into_a_byte_field", "NOP\nLDB 300\n",
                  fails_showing("300", "Value out of range for a byte field")),
      strict_case("label_too_wide_for_a_word", "DW @X\nORG $FFFF\n@X:\n",
                  fails_showing("@X", "Value out of range for a word field"), prints("01 00")),
      strict_case("byte_placed_twice_after_build", "DB 1\nDB 2\nBUILD 0\nDB 3\n",
                  Expected{"",
                           "<stdin>:4:1: error: Byte placed twice\nDB 3\n^~~~\n"
                           "<stdin>:4:1: note: offset 0 was placed by <stdin>:1\n",
                           1},
                  std::nullopt, gnu),
      strict_case("fixup_field_placed_twice", "DB 1\nBUILD 0\nLDW @X\n@X:\n", fails("Byte placed twice")),
      // Bytes that a BUILD back leaves past the end of the image pass with a
      // note (the note names the first); a byte placed later over the gap
      // is no byte placed twice.
      strict_case("bytes_left_out_by_build_back", "DB 1\nDW 515\nDB 4\n BUILD 1\n",
                  Expected{image("01"),
                           "tolvar: note: the image ends at offset 1, where a BUILD back left it: the bytes placed "
                           "at offsets 1 to 3 are left out (offset 1 was placed by <stdin>:2)\n",
                           0}),
      strict_case("build_back_without_overwriting", "BUILD 10\nDB 1\nBUILD 0\nDB 2\n",
                  Expected{image("02"),
                           "tolvar: note: the image ends at offset 1, where a BUILD back left it: the byte placed at "
                           "offset 10 is left out (offset 10 was placed by <stdin>:2)\n",
                           0}),
  };
}

// A literal without digits has the value 0: "$" alone, "-" alone, and the
// "-" of "-$05", which is a literal of its own in front of "$05". The
// classic result stays; --strict points at it.
std::vector<E2ECase> literals_without_digits() {
  const std::vector<std::string> gnu = {"--gnu-errors"};
  const Expected lost_sign{"",
                           "<stdin>:2:9: error: Minus sign lost before a hexadecimal number\nLD A,(IX-$05)\n"
                           "        ^~~~\n<stdin>:2:9: note: a '-' before '$' is a number of its own (0); write -5\n",
                           1};
  std::vector<E2ECase> cases = {
      strict_case("minus_before_a_hexadecimal_displacement", "NOP\nLD A,(IX-$05)\n", lost_sign, std::nullopt, gnu),
      strict_case("minus_before_a_hexadecimal_immediate", "LD A,-$10\n",
                  fails_showing("-$10", "Minus sign lost before a hexadecimal number")),
      strict_case("lone_dollar_as_an_address", "JP $\n",
                  Expected{"", "<stdin>:1:4: error: Number expected after $\nJP $\n   ^\n", 1}, std::nullopt, gnu),
      strict_case("lone_dollar_classic_form", "JP $\n", fails_showing("$", "Number expected after $")),
      strict_case("lone_minus", "LD A,-\n",
                  Expected{"", "<stdin>:1:6: error: Number expected after -\nLD A,-\n     ^\n", 1}, std::nullopt, gnu),
      strict_case("lone_dollar_in_a_directive", "NOP\nORG $\n", fails_showing("$", "Number expected after $")),
      strict_case("lone_dollar_behind_a_byte_select", "LD A,<$\n",
                  Expected{"", "<stdin>:1:7: error: Number expected after $\nLD A,<$\n      ^\n", 1}, std::nullopt,
                  {"--gnu-errors", "--extended"}),
      strict_case("lone_dollar_inside_an_expression", "NOP\nLD A,$(1+$)\n",
                  Expected{"", "<stdin>:2:10: error: Number expected after $\nLD A,$(1+$)\n         ^\n", 1},
                  Expected{"",
                           "<stdin>:2:1: error: Illegal opcode\nLD A,$(1+$)\n^~~~~~~~~~~\n"
                           "<stdin>:2:1: note: constant expressions $( ) need the full build, tolvar\n",
                           1},
                  gnu),
      strict_case("lone_dollar_in_equ", "@X: EQU $\n", fails_showing("$", "Number expected after $"), std::nullopt,
                  {"--extended", "--no-gnu-errors"}),
  };
  // Without --strict the value is 0, as the format has it.
  for (auto [name, source, bytes] : std::vector<std::array<std::string, 3>>{
           {"classic_minus_before_a_hexadecimal_displacement", "LD A,(IX-$05)\n", "DD 7E 00"},
           {"classic_lone_dollar", "JP $\n", "C3 00 00"},
           {"classic_lone_minus", "LD A,-\n", "3E 00"}}) {
    cases.push_back(assemble(name, strict_dat, source, prints(bytes)));
  }
  return cases;
}

// Each passes under --strict and gives the same bytes as without it.
std::vector<E2ECase> clean_programs() {
  std::vector<std::pair<std::string, std::string>> programs = {
      {"byte_edges", "LD A,$(255)\nLD A,$(0-128)\nDB 255\nDB -128\n"},
      {"word_edges", "DW $(65535)\nDW $(0-32768)\nDW 65535\nLDW @X\n@X:\n"},
      {"build_back_then_past_the_end", "BUILD 10\nDB 1\nBUILD 0\nDB 2\nBUILD 11\n"},
      {"build_forward_and_jumps", "@L: NOP\nJR @L\nBUILD 200\nJR @M\n@M: NOP\n"},
  };
  std::vector<E2ECase> cases;
  for (const auto& [name, source] : programs) {
    E2ECase plain = assemble("plain_" + name, strict_dat, source, Expected{});
    ProcessResult full = run_process(Invocation{full_binary(), plain.args, plain.files, source});
    ProcessResult compact = run_process(Invocation{compact_binary(), plain.args, plain.files, source});
    E2ECase strict = strict_case(name, source, Expected{full.out, full.err, full.status},
                                 Expected{compact.out, compact.err, compact.status});
    cases.push_back(strict);
  }
  return cases;
}

class Strict : public testing::TestWithParam<E2ECase> {};

TEST_P(Strict, RunsAsExpected) { check_case_on_both(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Truncations, Strict, testing::ValuesIn(truncations()), CaseName());
INSTANTIATE_TEST_SUITE_P(LiteralsWithoutDigits, Strict, testing::ValuesIn(literals_without_digits()), CaseName());

TEST(StrictClean, SameBytesWithAndWithout) {
  for (const E2ECase& c : clean_programs()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected.status, 0) << c.expected.err;
    check_case_on_both(c);
  }
}

}  // namespace
}  // namespace tolvar::e2e
