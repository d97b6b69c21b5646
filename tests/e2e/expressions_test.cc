// Constant expressions end to end (full build): each field kind filled by an
// expression over labels defined before and after, precedence and wrapping,
// every error with its shown text. The compact build has no expressions:
// a line holding "$(" matches no entry and ends with "Illegal opcode".
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

const char* const expression_dat = "JP $,#|$ #\nLDX $|A2 #\nDB #|#\nDW $|$\nBR $|^\nJR $|%\nLOAD #|1C #\nLOAD $|2C $\n";

// A case whose first "$(" line is `compact_line` (as shown after its label).
E2ECase expression(std::string name, std::string source, Expected full, const std::string& compact_line,
                   std::vector<std::string> extra_args = {}) {
  return assemble(std::move(name), expression_dat, std::move(source), std::move(full),
                  fails_showing(compact_line, "Illegal opcode"), std::move(extra_args));
}

// "DW <operand>" alone: the value's low 16 bits, little-endian.
E2ECase word_value(std::string name, const std::string& operand, std::string hex) {
  return expression(std::move(name), "DW " + operand + "\n", prints(hex), "DW " + operand);
}

E2ECase word_error(std::string name, const std::string& operand, const std::string& shown, const std::string& message,
                   const std::string& prefix = "") {
  return expression(std::move(name), prefix + "DW " + operand + "\n", fails_showing(shown, message), "DW " + operand);
}

const char* const every_kind_source =
    "@TOP: LDX $(@END-@TOP)\n"
    "DW $(@TOP+1)\n"
    "BR $(@TOP)\n"
    "JR $(@END+2)\n"
    "@END:\n";

std::vector<E2ECase> field_kind_cases() {
  return {
      expression("every_kind_little_endian", every_kind_source, prints("A2 07 01 01 FB 02 00"), "LDX $(@END-@TOP)"),
      expression("every_kind_big_endian", every_kind_source, prints("A2 07 01 01 FB 00 02"), "LDX $(@END-@TOP)",
                 {"-b"}),
      expression("byte_field_without_labels", "DB $(2*3)\n", prints("06"), "DB $(2*3)"),
      expression("byte_field_cut_to_8_bits", "DB $(300)\nDB $(0-1)\n", prints("2C FF"), "DB $(300)"),
      // An expression without "@" fits the byte form.
      expression("byte_form_for_expression", "LOAD $(4*100)\n", prints("1C 90"), "LOAD $(4*100)"),
      expression("word_form_for_expression_with_label", "@X: LOAD $(@X+1)\n", prints("2C 01 01"), "LOAD $(@X+1)"),
      expression("distance_of_labels_defined_later", "DW $(@END-@START)\n@START: DB 1\nDB 2\n@END:\n",
                 prints("02 00 01 02"), "DW $(@END-@START)"),
      expression("rel_byte_expression_too_far", "BR $(@F)\nBUILD 201\n@F:\n",
                 fails("Short jump > 128 bytes", "|$(@F)| 200 bytes\n"), "BR $(@F)"),
      expression("expression_in_directive", "ORG $(1)\n", fails_showing("$(1)", "Numeric literal too long"),
                 "ORG $(1)"),
      expression("operand_after_nested_expression", "JP $(1+(2*3)),5\n", prints("07 00 05"), "JP $(1+(2*3)),5"),
      // Without its ")" the expression runs to the end of the line.
      expression("unclosed_expression_in_byte_form", "LOAD $(1+2\n",
                 fails_showing("$(1+2", "Mismatched constant expression"), "LOAD $(1+2"),
      expression("quiet_unknown_label_takes_latest", "@A: DB 1\nDW $(@NOWHERE+1)\n@B: DB 2\n", prints("01 04 01 02"),
                 "DW $(@NOWHERE+1)", {"-q"}),
      expression("later_expression_reported_first", "DW $(@A)\nDW $(@B)\n",
                 fails_showing("@B", "Unknown label in constant expression"), "DW $(@A)"),
      expression("label_name_takes_hash", "@A#1: DB 5\n@A: DW $(@A#1)\nDW $(@A-1)\n", prints("05 00 01 00 01"),
                 "DW $(@A#1)"),
  };
}

std::vector<E2ECase> value_cases() {
  return {
      word_value("bitwise_then_product_then_sum", "$(1+2*3)", "07 00"),
      word_value("and_binds_tighter_than_times", "$(2*3&1)", "02 00"),
      word_value("bitwise_left_to_right", "$(6&3^1)", "03 00"),
      word_value("shift_then_plus", "$(8>>1+1)", "05 00"),
      word_value("or_of_bits", "$($F0|$0F)", "FF 00"),
      word_value("left_associative", "$(1-2-3)", "FC FF"),
      word_value("negative_by_difference", "$(0-5)", "FB FF"),
      word_value("division_truncates", "$((0-7)/2)", "FD FF"),
      word_value("remainder_sign_of_dividend", "$((0-7)%2)", "FF FF"),
      word_value("arithmetic_shift", "$((0-8)>>1)", "FC FF"),
      word_value("shift_count_modulo_32", "$(1>>32)", "01 00"),
      word_value("hex_literal", "$($1F)", "1F 00"),
      word_value("decimal_with_letter", "$(1F)", "19 00"),
      word_value("decimal_with_two_letters", "$(0FF)", "A5 00"),
      word_value("product_wraps", "$(65535*65535>>16)", "FE FF"),
      word_value("nested_parentheses", "$((2+3)*4)", "14 00"),
      word_value("spaces_around_operands", "$( 2 * ( 3 + 4 ) )", "0E 00"),
      // @M is -1 and @K is 65536 (position 1 under the origin 65535), so
      // 32768*@K is the most negative value.
      expression("most_negative_by_minus_one",
                 "ORG -1\n@M:\nORG 65535\nBUILD 1\n@K:\nBUILD 0\nORG $100\n"
                 "DW $(32768*@K/@M>>16)\nDW $(32768*@K%@M+7)\n",
                 prints("00 80 07 00"), "DW $(32768*@K/@M>>16)"),
      // 2048*1024*1024 wraps to the most negative value too; by 3 it divides as usual.
      expression("most_negative_remainder_by_three", "LOAD $(2048*1024*1024%3)\n", prints("1C FE"),
                 "LOAD $(2048*1024*1024%3)"),
  };
}

std::vector<E2ECase> error_cases() {
  const std::string mismatched = "Mismatched constant expression";
  const std::string weird = "Weird constant expression";
  const std::string missing = "Missing operand in constant expression";
  return {
      word_error("lower_case_hex", "$($ff)", "$($ff)", mismatched),
      word_error("single_greater_than", "$(1>2)", "$(1>2)", mismatched),
      word_error("left_shift", "$(1<<2)", "$(1<<2)", mismatched),
      word_error("hex_suffix", "$(0FFH)", "$(0FFH)", mismatched),
      word_error("two_operands_no_operator", "$(1 2)", "$(1 2)", mismatched),
      word_error("inner_group_unclosed", "$((1+2)", "$((1+2)", mismatched),
      word_error("tab_inside", "$(1\t+2)", "$(1\t+2)", mismatched),
      word_error("nothing_after_open", "$(", "$(", weird),
      word_error("operator_at_end", "$(1+", "$(1+", weird),
      word_error("nested_operator_at_end", "$((2*", "$((2*", weird),
      word_error("empty_parentheses", "$()", "$()", missing),
      word_error("operand_missing_before_close", "$(1+)", "$(1+)", missing),
      word_error("only_a_space", "$( )", "$( )", missing),
      word_error("leading_minus", "$(-5)", "$(-5)", missing),
      word_error("tab_where_operand_due", "$(\t1)", "$(\t1)", mismatched),
      word_error("literal_too_long", "$(65536)", "65536", "Numeric literal too long"),
      word_error("hex_literal_too_long", "$($10000)", "$10000", "Numeric literal too long"),
      word_error("unknown_label", "$(@NOWHERE+1)", "@NOWHERE", "Unknown label in constant expression"),
      word_error("first_unknown_label_reported", "$(@A+@B)", "@A", "Unknown label in constant expression"),
      word_error("first_error_wins", "$(@A+1/0)", "@A", "Unknown label in constant expression"),
      word_error("division_by_zero", "$(1/0)", "$(1/0)", "Division by zero in constant expression"),
      word_error("remainder_by_zero", "$(7%(2-2))", "$(7%(2-2))", "Division by zero in constant expression"),
      word_error("expression_over_24_chars", "$(1+2+3+4+5+6+7+8+9+10+11)", "$(1+2+3+4+5+6+7+8+9+10+11)",
                 "Operand too long"),
      expression("quiet_without_any_label", "DW $(@X)\n", fails_showing("@X", "Unknown label in constant expression"),
                 "DW $(@X)", {"-q"}),
  };
}

// The shown form also for the debug-piped mode.
std::vector<E2ECase> piped_error_cases() {
  return {
      expression("mismatched_piped", "DW $(1>2)\n", fails_showing_piped("$(1>2)", "Mismatched constant expression"), "",
                 {"-d"}),
      expression("unknown_label_piped", "DW $(@Q)\n", fails_showing_piped("@Q", "Unknown label in constant expression"),
                 "", {"-d"}),
      expression("weird_piped", "DW $(1+\n", fails_showing_piped("$(1+", "Weird constant expression"), "", {"-d"}),
      expression("division_by_zero_piped", "DW $(1/0)\n",
                 fails_showing_piped("$(1/0)", "Division by zero in constant expression"), "", {"-d"}),
  };
}

class Expressions : public testing::TestWithParam<E2ECase> {};

TEST_P(Expressions, RunsAsExpected) { check_case_on_both(GetParam()); }

INSTANTIATE_TEST_SUITE_P(FieldKinds, Expressions, testing::ValuesIn(field_kind_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Values, Expressions, testing::ValuesIn(value_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Errors, Expressions, testing::ValuesIn(error_cases()), CaseName());

class PipedExpressionErrors : public testing::TestWithParam<E2ECase> {};

// The compact build shows its "Illegal opcode" line in the script too.
TEST_P(PipedExpressionErrors, RunsAsExpected) {
  E2ECase test_case = GetParam();
  const std::string line = test_case.stdin_bytes.substr(0, test_case.stdin_bytes.size() - 1);
  test_case.compact = fails_showing_piped(line, "Illegal opcode");
  check_case_on_both(test_case);
}

INSTANTIATE_TEST_SUITE_P(Piped, PipedExpressionErrors, testing::ValuesIn(piped_error_cases()), CaseName());

}  // namespace
}  // namespace tolvar::e2e
