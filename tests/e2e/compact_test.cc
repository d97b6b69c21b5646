// Where tolvar16 differs from tolvar, end to end: 16-bit literals, origin,
// line advance and short displacements, the byte fit of "#" within -128 to
// 127, the wider label class, no "$(" forms, the texts its errors do not show.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

// The byte and word forms of LOAD, as in the matching example.
const char* const load_dat = "LOAD #|1C #\nLOAD $|2C $\n";
const char* const branch_dat = "LOAD #|1C #\nLOAD $|2C $\nBACK $|4E ^\nJUMP $|3F %\nDB #|#\nDW $|$\n";

std::string zeros(int count) {
  std::string hex;
  for (int i = 0; i < count; ++i) hex += "00 ";
  return hex;
}

std::vector<E2ECase> byte_fit_cases() {
  return {
      assemble("load_200", load_dat, "LOAD 200\n", prints("1C C8"), prints("2C C8 00")),
      assemble("load_hex_ff", load_dat, "LOAD $FF\n", prints("1C FF"), prints("2C FF 00")),
      assemble("load_minus_5", load_dat, "LOAD -5\n", prints("1C FB")),
      assemble("load_65535", load_dat, "LOAD 65535\n", prints("2C FF FF"), prints("1C FF")),
      assemble("load_hex_ffff", load_dat, "LOAD $FFFF\n", prints("2C FF FF"), prints("1C FF")),
      assemble("load_127", load_dat, "LOAD 127\n", prints("1C 7F")),
      assemble("load_128", load_dat, "LOAD 128\n", prints("1C 80"), prints("2C 80 00")),
      assemble("load_hex_8000", load_dat, "LOAD $8000\n", prints("2C 00 80")),
      // 65536 fits "#" as 0 in the compact build; the literal is then rejected.
      assemble("load_65536", load_dat, "LOAD 65536\n", fails_showing("65536", "Numeric literal too long"),
               fails("Numeric literal too long")),
      assemble("load_expression", load_dat, "LOAD $(4*100)\n", prints("1C 90"),
               fails_showing("LOAD $(4*100)", "Illegal opcode")),
  };
}

std::vector<E2ECase> operand_form_cases() {
  return {
      assemble("label_with_dot", load_dat, "@A.B: LOAD @A.B\n", fails_showing("LOAD @A.B", "Illegal opcode"),
               prints("2C 00 01")),
      assemble("label_with_star_and_slash", load_dat, "@A*B/C: LOAD @A*B/C\n",
               fails_showing("LOAD @A*B/C", "Illegal opcode"), prints("2C 00 01")),
      // "$(" is a "$" literal (0) and an ordinary "(" in the compact build.
      assemble("dollar_paren_is_a_literal", "LD $(#)|AA # #\n", "LD $(5)\n", fails_showing("LD $(5)", "Illegal opcode"),
               prints("AA 00 05")),
      // Four operands in the compact build: "$", @X, 1 and -3.
      assemble("four_operands_of_an_expression_line", "ADD $(@X+#),#|# $ # #\nADD $,#|$ #\n", "@X: ADD $(@X+1),-3\n",
               prints("01 01 FD"), prints("00 00 01 01 FD")),
      assemble("expression_directive_operand", load_dat, "ORG $(1)\n",
               fails_showing("$(1)", "Numeric literal too long"), fails_showing("ORG $(1)", "Illegal opcode")),
  };
}

std::vector<E2ECase> width_cases() {
  return {
      // The byte after the field has the address $FFF5; 16 bits count the short way.
      assemble("short_literal_across_ffff", branch_dat, "ORG $FFF0\nDB 1\nDB 2\nDB 3\nBACK $0005\n",
               fails("Short jump over more than 128 bytes"), prints("01 02 03 4E 10")),
      assemble("short_fixup_across_ffff", branch_dat, "ORG 5\n@L:\nORG $FFF0\nDB 1\nDB 2\nDB 3\nBACK @L\n",
               fails("Short jump > 128 bytes", "|@L| -65520 bytes\n"), prints("01 02 03 4E 10")),
      assemble("short_fixup_distance_line", branch_dat, "BUILD 9999\nBACK @L\nBUILD 30000\nBUILD 50000\n@L:\n",
               fails("Short jump > 128 bytes", "|@L| 39999 bytes\n"),
               fails("Short jump > 128 bytes", "|@L| -25537 bytes\n")),
      assemble("pad_3_under_high_origin", branch_dat, "ORG $FF00\nDB 1\nPAD 3\nDB 2\n", prints("01 00 00 02"),
               prints("01 02")),
      assemble("pad_16_under_high_origin", branch_dat, "ORG $FF00\nDB 1\nPAD 16\nDB 2\n",
               prints("01 " + zeros(15) + "02")),
      assemble("pad_operand_above_32767", branch_dat, "PAD $8000\n", prints(zeros(32512)),
               fails("Position before start of memory")),
      assemble("build_hex_8000_from_256", branch_dat, "BUILD 256\nBUILD $8000\n@L: DW @L\n",
               prints(zeros(32768) + "00 81")),
      assemble("build_30000_from_100", branch_dat, "BUILD 100\nBUILD 30000\n@L: DW @L\n",
               prints(zeros(30000) + "30 76")),
      assemble("build_10000_from_50000", branch_dat, "BUILD 25000\nBUILD 50000\nBUILD 10000\nDB 1\n",
               prints(zeros(10000) + "01"), fails("Program too large for memory")),
      assemble("build_more_than_32767_ahead", branch_dat, "BUILD 40000\n", prints(zeros(40000)),
               fails("Position before start of memory")),
      assemble("word_fixup_under_origin_8000", branch_dat, "ORG $8000\n@L: DW @L\n", prints("00 80")),
      assemble("rel_fixups_under_origin_8000", branch_dat, "ORG $8000\n@L: JUMP @L\nBACK @L\n",
               prints("3F FD FF 4E FB")),
      assemble("rel_word_literal_same_bytes", branch_dat, "JUMP $FFFF\n", prints("3F FC FE")),
      assemble("word_literal_above_32767_same_bytes", branch_dat, "DW 40000\nDW $8000\n", prints("40 9C 00 80")),
  };
}

std::vector<E2ECase> message_cases() {
  return {
      assemble("redefinition_alone", branch_dat, "@X: DB 1\n@X: DB 2\n", fails_showing("@X", "Redefinition of label"),
               fails("Redefinition of label")),
      assemble("org_70000_alone", branch_dat, "ORG 70000\n", fails_showing("70000", "Numeric literal too long"),
               fails("Numeric literal too long")),
      assemble("org_label_alone", branch_dat, "ORG @X\n@X:\n", fails_showing("@X", "Numeric literal too long"),
               fails("Numeric literal too long")),
      assemble("literal_too_long_piped_leaves_stdout_empty", branch_dat, "DW 65536\n",
               fails_showing_piped("65536", "Numeric literal too long"), fails("Numeric literal too long"), {"-d"}),
  };
}

class CompactBuild : public testing::TestWithParam<E2ECase> {};

TEST_P(CompactBuild, RunsAsExpected) { check_case_on_both(GetParam()); }

INSTANTIATE_TEST_SUITE_P(ByteFit, CompactBuild, testing::ValuesIn(byte_fit_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(OperandForms, CompactBuild, testing::ValuesIn(operand_form_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Widths, CompactBuild, testing::ValuesIn(width_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Messages, CompactBuild, testing::ValuesIn(message_cases()), CaseName());

}  // namespace
}  // namespace tolvar::e2e
