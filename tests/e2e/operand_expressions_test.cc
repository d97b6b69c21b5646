// The extended dialect's literals (character, binary, "*") and operand
// expressions end to end, on both executables: the compact build reads the
// literals and names only, and says that an expression needs the full
// build. Each case shows the source and the exact result.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

// A byte form and a word form where a real processor has them, a memory
// load beside an immediate, an indexed form, relative and absolute jumps.
constexpr const char* ops_dat =
    "* operand tests\n"
    "NOP|00\n"
    "LD A,#|3E #\n"
    "LD A,($)|3A $\n"
    "LD A,(IX+#)|DD 7E #\n"
    "LD B,#|06 #\n"
    "JR $|18 ^\n"
    "JP $|C3 $\n"
    "STA #|85 #\n"
    "STA $|8D $\n"
    "EX AF,AF'|08\n"
    "LD B,(IX-#)|DD 46 #\n";

// Runs a source against ops_dat in the extended dialect. Cases give `compact` only where the two
// builds' results differ, and pass {} for it when they need just `more_args`, as the --strict
// literal case does.
E2ECase ops(std::string name, std::string source, Expected expected, std::optional<Expected> compact = {},
            std::vector<std::string> more_args = {}) {
  // The shared options go in front, so a case's own options such as --strict follow them.
  // --no-gnu-errors is needed because fails_showing results are compared in the classic message
  // form; with --extended alone, as in ops_gnu, errors come in the gnu form.
  more_args.insert(more_args.begin(), {"--extended", "--no-gnu-errors"});
  return assemble(std::move(name), ops_dat, std::move(source), std::move(expected), std::move(compact),
                  std::move(more_args));
}

// The gnu form: the place, the message, the line and its caret.
Expected gnu(std::string_view where, std::string_view message, std::string_view line, std::string_view caret) {
  // Standard output must be empty and the exit status 1. The caret string carries its own indent,
  // one space less than the column: for "<stdin>:1:7" six spaces put ^ under the "/" of "LD
  // A,1/0". A changed source line therefore needs its column, its echoed line and its caret
  // changed together.
  return {"", std::string(where) + ": error: " + std::string(message) + "\n" + std::string(line) + "\n" +
                  std::string(caret) + "\n",
          1};
}

// Like ops but without --no-gnu-errors, so the position, the echoed line and the caret become part
// of the exact comparison.
E2ECase ops_gnu(std::string name, std::string source, Expected expected, std::optional<Expected> compact = {}) {
  return assemble(std::move(name), ops_dat, std::move(source), std::move(expected), std::move(compact),
                  {"--extended"});
}

// The compact build's report of an expression, at its operator.
Expected needs_full(std::string_view op) { return fails_showing(op, "Operand expressions need the full build, tolvar"); }

// Code starts at $0100, and "*" is the address where its line starts. In star_is_the_line_address,
// JR * stands at $0102 and the next instruction at $0104, so the offset is -2, or FE; @L gets
// $0108, the address after JP. The value 511 (%111111111) has three outcomes: no match where the
// opcode has just a byte form, a cut to FF in DB, and an error under --strict. Sixteen binary
// digits are accepted and seventeen are not.
std::vector<E2ECase> literal_cases() {
  return {
      ops("character_literals", "LD A,'A'\nLD A,'\\n'\nLD A,'\\''\nLD A,'\\\\'\nLD A,'\\0'\nLD A,'\\x7F'\nLD A,' '\n",
          prints("3E 41 3E 0A 3E 27 3E 5C 3E 00 3E 7F 3E 20")),
      ops("characters_in_data_and_equ", "@C: EQU 'Z'\nDB 'a',@C,',',\"b\"\nDW 'B'\n", prints("61 5A 2C 62 42 00")),
      ops("quote_of_a_pattern_is_no_literal", "EX AF,AF'\n", prints("08")),
      ops("binary_literals", "LD A,%00100101\nDW %1111000011110000\n@B: EQU %11\nDB @B,%10100101\n",
          prints("3E 25 F0 F0 03 A5")),
      ops("star_is_the_line_address", "@HERE: DW *\nJR *\nNOP\nJP *\n@L: EQU *\nDW @L,@HERE\n",
          prints("00 01 18 FE 00 C3 05 01 08 01 00 01")),
      ops("star_after_org", "ORG $2000\nDW *\nDB <*,>*\n", prints("00 20 02 20")),
      // A known value too big for the only byte form matches no entry.
      ops("known_value_too_big_for_a_byte_form", "LD A,%111111111\n", fails_showing("LD A,%111111111", "Illegal opcode")),
      ops("literal_too_big_for_a_data_byte_is_cut", "DB %111111111,'A'\n", prints("FF 41")),
      ops("literal_too_big_is_an_error_when_strict", "DB %111111111\n",
          fails_showing("%111111111", "Value out of range for a byte field"), {}, {"--strict"}),
      ops("unknown_escape_in_a_character", "LD A,'\\q'\n", fails_showing("\\q", "Unknown escape in character literal")),
      ops("binary_too_long", "DW %11111111111111111\n", fails_showing("%11111111111111111", "Numeric literal too long"),
          fails("Numeric literal too long")),
  };
}

// Operators bind as in C: 1<<2+1 is 1<<3, or 08, and 1|6&3 is 1|2, or 03. Division truncates
// toward zero, so -7/2 is -3 (FD) and -7%3 is -1 (FF). 0&&1/0 and 1||1/0 must succeed, since the
// right side is not evaluated once the left side decides. In expressions_in_directives, DS and DW
// end at $0204, already a multiple of 4, so PAD adds no bytes.
std::vector<E2ECase> precedence_cases() {
  return {
      ops("arithmetic_precedence", "DB 1+2*3,10-4-3,2*3%4,7/2,-7/2,-7%3,2*(1+2)\n", prints("07 03 02 03 FD FF 06"),
          needs_full("+")),
      ops("shift_and_bit_precedence", "DB 1<<2+1,$80>>3,1|6&3,5^1|2,~0&$FF,$F0|$0F^$FF\n",
          prints("08 10 03 06 FF F0"), needs_full("<")),
      ops("comparison_and_logic", "DB 1<2==1,2<=2,3>=4,5>3,3!=3,3==3,3>2&&0||1,0&&1/0,1||1/0\n",
          prints("01 01 00 01 00 01 01 00 01"), needs_full("<")),
      ops("unary_operators", "DB -(2+3),~1,!5,!0,--1,-@N\n@N: EQU 2\n", prints("FB FE 00 01 01 FE"),
          needs_full("+")),
      ops("spaces_between_tokens", "LD A,1 + 2 * 3\n", prints("3E 07"), needs_full("+")),
      ops("expressions_in_directives", "ORG $100+$100\n@N: EQU 2*2\nDS @N-2,'x'+1\nDW *+1\nPAD 2*2\nDB 1\n",
          prints("79 79 03 02 01"), needs_full("+")),
  };
}

// These cases fix which pattern and field size an operand gets. A value known when its line is
// matched can take the byte form: @P+1 is $11 and gives 85 11, while @P*$100 is $1000 and gives 8D
// 00 10. A later name takes the word form if there is one; otherwise its value is cut to a byte,
// or refused under --strict. "<" and ">" apply to the whole expression: >@T+$100 is the high byte
// of $1334, or 13. A pattern's minus negates just the first term: -@D+1 with @D=3 is -2 (FE), not
// -4.
std::vector<E2ECase> choice_cases() {
  return {
      ops("star_in_a_word_and_a_relative_field", "JP *+3\nJR *-2\n", prints("C3 03 01 18 FC"), needs_full("+")),
      ops("low_and_high_byte_of_an_expression", "@T: EQU $1234\nLD A,<@T+1\nLD A,>@T+$100\n", prints("3E 35 3E 13"),
          needs_full("+")),
      ops("low_and_high_byte_of_a_later_expression", "LD A,<@L+1\nLD A,>@L\n@L: NOP\n", prints("3E 05 3E 01 00"),
          needs_full("+")),
      ops("known_value_chooses_the_byte_form", "@P: EQU $10\nSTA @P+1\nSTA @P*$100\n", prints("85 11 8D 00 10"),
          needs_full("+")),
      ops("later_value_into_a_byte_only_field", "LD B,@END-@START\n@START: NOP\n@END: NOP\n", prints("06 01 00 00"),
          needs_full("-")),
      ops("later_name_into_a_byte_only_field", "LD B,@E\n@E: NOP\n", prints("06 02 00")),
      ops("later_value_too_big_for_its_byte_is_an_error_when_strict", "LD B,@E+1\n@E: NOP\n",
          fails_showing("@E+1", "Value out of range for a byte field"), needs_full("+"), {"--strict"}),
      ops("later_value_takes_the_word_form", "STA @L+1\n@L: NOP\n", prints("8D 04 01 00"), needs_full("+")),
      ops("extent_inside_an_indexed_form", "@OFF: EQU 4\nLD A,(IX+@OFF+1)\nLD A,(IX+2*(@OFF-1))\n",
          prints("DD 7E 05 DD 7E 06"), needs_full("+")),
      // The pattern's "-" before the operand joins it, as it joins digits.
      ops("minus_of_the_pattern_joins_the_operand", "LD B,(IX-5)\nLD B,(IX-$10)\n@D: EQU 3\nLD B,(IX-@D)\nLD B,(IX-@D+1)\n",
          prints("DD 46 FB DD 46 F0 DD 46 FD DD 46 FE"),
          fails_showing("+", "Operand expressions need the full build, tolvar")),
      assemble("minus_before_dollar_stays_two_operands_in_the_classic_dialect", ops_dat, "LD B,(IX-$10)\n",
               prints("DD 46 00")),
      ops("memory_load_and_immediate", "LD A,(@X)\nLD A,1+(@X-@Y)*2\n@Y: NOP\n@X: NOP\n", prints("3A 06 01 3E 03 00 00"),
          needs_full("+")),
      ops("leading_parenthesis_belongs_to_the_pattern", "LD A,(1+2)*3\n",
          fails_showing("LD A,(1+2)*3", "Illegal opcode"), needs_full("+")),
      // Where no pattern is read, a leading parenthesis groups.
      ops("leading_parenthesis_in_data_and_equ", "@N: EQU (1+2)*3\nDB (1+1)*2,@N\nDS (1),0\n", prints("04 09 00"),
          needs_full("(")),
      // A fix-up keeps an operand longer than the classic copy of 70.
      ops("long_operand_of_a_fix_up",
          "DB " + [] {
            // "@N" followed by 24 times "+@N" is 2 + 24*3 = 74 characters, just past 70, and adds
            // up to 25, or $19. @N is defined after the DB line, so the text has to be kept until
            // its value is known; a shorter sum would no longer test that.
            std::string sum = "@N";
            for (int k = 0; k < 24; ++k) sum += "+@N";
            return sum;
          }() + "\n@N: EQU 1\n",
          prints("19"), needs_full("+")),
  };
}

std::vector<E2ECase> error_cases() {
  return {
      ops_gnu("division_by_zero", "LD A,1/0\n", gnu("<stdin>:1:7", "Division by zero in expression", "LD A,1/0", "      ^"),
              gnu("<stdin>:1:7", "Operand expressions need the full build, tolvar", "LD A,1/0", "      ^")),
      ops_gnu("modulo_by_zero_of_a_later_value", "NOP\nJP 5%@Z\n@Z: EQU 0\n",
              gnu("<stdin>:2:5", "Modulo by zero in expression", "JP 5%@Z", "    ^"),
              gnu("<stdin>:2:5", "Operand expressions need the full build, tolvar", "JP 5%@Z", "    ^")),
      ops_gnu("overflow", "DW 65535*65535\n",
              gnu("<stdin>:1:9", "Expression overflows 32 bits", "DW 65535*65535", "        ^"),
              gnu("<stdin>:1:9", "Operand expressions need the full build, tolvar", "DW 65535*65535", "        ^")),
      ops_gnu("shift_count", "DB 1<<32\n",
              gnu("<stdin>:1:5", "Shift count outside 0..31 in expression", "DB 1<<32", "    ^~"),
              gnu("<stdin>:1:5", "Operand expressions need the full build, tolvar", "DB 1<<32", "    ^")),
      ops_gnu("operand_missing_in_equ", "@A: EQU 1+\n",
              gnu("<stdin>:1:10", "Operand expected in expression", "@A: EQU 1+", "         ^"),
              gnu("<stdin>:1:9", "Numeric literal too long", "@A: EQU 1+", "        ^~")),
      ops_gnu("unclosed_parenthesis_in_equ", "@A: EQU 2*(1+2\n",
              gnu("<stdin>:1:11", "Missing ) in expression", "@A: EQU 2*(1+2", "          ^"),
              gnu("<stdin>:1:10", "Operand expressions need the full build, tolvar", "@A: EQU 2*(1+2", "         ^")),
      ops_gnu("bad_item_in_db", "DB 1+\n", gnu("<stdin>:1:4", "Bad data item", "DB 1+", "   ^~")),
      ops_gnu("unknown_name_in_a_later_expression", "JP @NOPE+1\n",
              gnu("<stdin>:1:4", "No match for label", "JP @NOPE+1", "   ^~~~~"),
              gnu("<stdin>:1:9", "Operand expressions need the full build, tolvar", "JP @NOPE+1", "        ^")),
      ops_gnu("equ_of_a_later_name_in_an_expression", "@A: EQU @B+1\n@B: NOP\n",
              gnu("<stdin>:1:9", "Name not defined on an earlier line", "@A: EQU @B+1", "        ^~"),
              gnu("<stdin>:1:11", "Operand expressions need the full build, tolvar", "@A: EQU @B+1", "          ^")),
  };
}

// The 6502 table's zero page and absolute twins, chosen by the value an
// expression has when the line is matched.
E2ECase m6502(std::string name, std::string source, Expected expected, std::optional<Expected> compact = {}) {
  // The opcodes come from the shipped table through -f rather than from ops_dat, so a change to
  // tables/6502.dat can change these results.
  return assemble(std::move(name), "", std::move(source), std::move(expected), std::move(compact),
                  {"--extended", "--no-gnu-errors", "-f", std::string(TOLVAR_SOURCE_DIR) + "/tables/6502.dat"});
}

// The first case tests both sides of the page boundary: $FE+1 is $FF and takes zero page (85 FF),
// $FE+2 is $100 and takes absolute (8D 00 01). In the second, two 2-byte instructions put @TABLE
// at $0104, so the low byte of @TABLE+1 is 05 and the high byte of @TABLE is 01.
std::vector<E2ECase> zero_page_cases() {
  return {
      m6502("zero_page_through_an_expression", "@PTR: EQU $FE\nSTA @PTR+1\nLDA @PTR-$FE,X\nSTA @PTR+2\n",
            prints("85 FF B5 00 8D 00 01"), needs_full("+")),
      m6502("immediate_low_byte_of_a_later_table", "LDA =<@TABLE+1\nLDX =>@TABLE\n@TABLE: NOP\n",
            prints("A9 05 A2 01 EA"), needs_full("+")),
      m6502("later_label_takes_absolute", "STA @V+1\n@V: NOP\n", prints("8D 04 01 EA"), needs_full("+")),
  };
}

// --explain names the extent each marker took.
std::vector<E2ECase> explain_cases() {
  E2ECase c;
  c.name = "explain_shows_the_extents_taken";
  c.files = {{data_name, ops_dat}};
  c.args = {"--extended", "-f", data_name, "--explain", "LD A,(IX+@OFF+1)", "--explain", "LD B,'A'"};
  c.expected = {"line 'LD A,(IX+@OFF+1)'\n"
                "  matches, in search order:\n"
                "    t.dat:5 'LD A,(IX+#)' score 2: candidate 1\n"
                "  chosen: t.dat:5 'LD A,(IX+#)|DD 7E #'\n"
                "  operands: 1 '@OFF+1' (column 10)\n"
                "  template 'DD 7E #':\n"
                "    'DD' places DD\n"
                "    '7E' places 7E\n"
                "    '#' takes operand 1 '@OFF+1': a byte fix-up fills 1 byte after the pass\n"
                "  bytes: DD 7E ??\n"
                "line 'LD B,'A''\n"
                "  matches, in search order:\n"
                "    t.dat:6 'LD B,#' score 2: candidate 1\n"
                "  chosen: t.dat:6 'LD B,#|06 #'\n"
                "  operands: 1 ''A'' (column 6)\n"
                "  template '06 #':\n"
                "    '06' places 06\n"
                "    '#' takes operand 1 ''A'' and places 41\n"
                "  bytes: 06 41\n",
                "", 0};
  // The compact build refuses the first line at its second "+", column 14, since the "+" in column
  // 9 belongs to the pattern. It must still explain the second line, and end with status 1. The
  // refusal is expected on standard output, with standard error empty.
  c.compact = Expected{"line 'LD A,(IX+@OFF+1)'\n"
                       "  '+' (column 14) makes an operand expression, which only the full build reads (Operand "
                       "expressions need the full build, tolvar)\n"
                       "line 'LD B,'A''\n"
                       "  matches, in search order:\n"
                       "    t.dat:6 'LD B,#' score 2: candidate 1\n"
                       "  chosen: t.dat:6 'LD B,#|06 #'\n"
                       "  operands: 1 ''A'' (column 6)\n"
                       "  template '06 #':\n"
                       "    '06' places 06\n"
                       "    '#' takes operand 1 ''A'' and places 41\n"
                       "  bytes: 06 41\n",
                       "", 1};
  // A list of one, so that it can be joined with the other groups.
  return {c};
}

// Needs no state of its own; the fixture gives the suite its name and carries the case as its
// parameter.
class OperandExpressions : public ::testing::TestWithParam<E2ECase> {};

// One test covers both executables, so a failure may come from either build.
TEST_P(OperandExpressions, RunAsExpected) { check_case_on_both(GetParam()); }

// A new group of cases runs only once it is added to this list. GoogleTest needs the generated
// test names to be unique and made of letters, digits and underscores, which limits how cases may
// be named.
INSTANTIATE_TEST_SUITE_P(All, OperandExpressions,
                         ::testing::ValuesIn(joined({literal_cases(), precedence_cases(), choice_cases(),
                                                     error_cases(), zero_page_cases(), explain_cases()})),
                         CaseName{});

}  // namespace
}  // namespace tolvar::e2e
