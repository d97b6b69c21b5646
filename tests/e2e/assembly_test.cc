// Whole programs end to end: the two introductory examples, source lines
// (length, comments, spaces), label definitions, the choice of entry, the
// directives ORG, PAD, PAD with NOP filling and BUILD, and the image limit.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

using namespace std::string_literals;

// A NOP that shows, and one of two bytes.
const char* const nop_dat = "NOP|EA\nDB #|#\nDW $|$\n";
const char* const long_nop_dat = "NOP|EAEB\nDB #|#\n";

std::string zeros(int count) {
  std::string hex;
  for (int i = 0; i < count; ++i) hex += "00 ";
  return hex;
}

std::vector<E2ECase> example_cases() {
  return {
      assemble("intro_example_top_and_back", "LOAD #|1C #\nLOAD $|2C $\nBACK $|4E ^\n", "@TOP: LOAD 300\nBACK @TOP\n",
               {"\n2C 2C 01 4E FB \n", "", 0}),
      assemble("intro_example_one_line_and_forward_jump", "LD A,#|3E#\nJP $|C3$\n", "@L: LD A,5\nJP @END\n@END:\n",
               prints("3E 05 C3 05 01")),
  };
}

std::vector<E2ECase> source_line_cases() {
  const std::string line_79 = padded("DB 1", 75, ' ');
  const std::string line_80 = padded("DB 1", 76, ' ');
  const std::string comment_80 = padded("DB 1 //", 73, 'x');
  return {
      assemble("line_of_79_accepted", made_up_dat, line_79 + "\n", prints("01")),
      assemble("line_of_80_rejected", made_up_dat, line_80 + "\nDB 2\n",
               fails_showing(line_80.substr(0, 79), "Length of input line too long")),
      assemble("line_of_80_at_end_of_input_rejected", made_up_dat, "DB 2\n" + line_80,
               fails_showing(line_80.substr(0, 79), "Length of input line too long")),
      assemble("long_comment_counts", made_up_dat, comment_80 + "\n",
               fails_showing(comment_80.substr(0, 79), "Length of input line too long")),
      assemble("crlf_line_end_not_counted", made_up_dat, line_79 + "\r\nDB 2\r\n", prints("01 02")),
      // A Ctrl+Z is a byte of a comment like any other, not the end of the input.
      assemble("ctrl_z_in_a_comment", made_up_dat, "DB 1\r\nDB 26 // \x1A then more\r\nDB 2\r\n", prints("01 1A 02")),
      assemble("cr_inside_a_line_is_ordinary", made_up_dat, "DB 5\rX\n", fails_showing("DB 5\rX", "Illegal opcode")),
      assemble("last_line_without_newline", made_up_dat, "DB 1\nDB 2", prints("01 02")),
      assemble("comment_cut", made_up_dat, "DB 1 // load one\nDB 2//x\n// all comment\n", prints("01 02")),
      assemble("comment_inside_an_operand_cuts", made_up_dat, "DW 1//2\n", prints("01 00")),
      assemble("two_char_delimiter_needs_both", made_up_dat, "DB 5 ; x\n", fails_showing("DB 5 ; x", "Illegal opcode"),
               std::nullopt, {"-C", ";;"}),
      assemble("two_char_delimiter_cuts", made_up_dat, "DB 5;; x\nDB 6 // no comment here\n",
               fails_showing("DB 6 // no comment here", "Illegal opcode"), std::nullopt, {"-C", ";;"}),
      assemble("single_semicolon_delimiter", made_up_dat, "DB 5;x;y\n", prints("05"), std::nullopt, {"-C", ";"}),
      assemble("empty_delimiter_empties_every_line", made_up_dat, "FOO\nDB 1\n", prints(""), std::nullopt, {"-C", ""}),
      assemble("delimiter_cut_to_four", made_up_dat, "DB 5 ABCDX\nDB 6 ABCD\n", prints("05 06"), std::nullopt,
               {"-C", "ABCDEF"}),
      assemble("nul_ends_the_text", made_up_dat, "DB 5\0garbage\nDB 6\n"s, prints("05 06")),
      assemble("nul_rest_still_counts", made_up_dat, "DB 5\0"s + std::string(75, 'x') + "\n",
               fails_showing("DB 5", "Length of input line too long")),
      assemble("spaces_normalised", made_up_dat, "   DB    5   \n", prints("05")),
      assemble("tab_is_no_space", made_up_dat, "DB\t5\n", fails_showing("DB\t5", "Illegal opcode")),
      assemble("tab_pattern_matches_tab", "DB\t#|#\n", "DB\t5\n", prints("05")),
  };
}

std::vector<E2ECase> label_cases() {
  const std::string name_24 = padded("@", 23, 'N');
  const std::string name_25 = padded("@", 24, 'N');
  return {
      assemble("label_alone_gives_empty_image", made_up_dat, "@L:\n", prints("")),
      assemble("label_alone_then_instruction", made_up_dat, "DB 1\n@L:\nDB 2\nDW @L\n", prints("01 02 01 01")),
      assemble("label_and_spaces_occupy_nothing", made_up_dat, "@L:    // x\nDW @L\n", prints("00 01")),
      assemble("label_with_space_before_colon", made_up_dat, "@L :\nDW @L\n",
               fails_showing("@L", "No match for label")),
      assemble("label_with_space_is_its_own_name", made_up_dat, "@L :\n@L: DB 1\nDW @L\n", prints("01 00 01")),
      assemble("label_name_runs_to_the_first_colon", made_up_dat, "@L DW 5:DB 7\n", prints("07")),
      assemble("label_names_are_case_sensitive", made_up_dat, "@Loop:\nDW @LOOP\n",
               fails_showing("@LOOP", "No match for label")),
      assemble("second_label_is_part_of_the_instruction", made_up_dat, "@A: @B: DB 1\n",
               fails_showing("@B: DB 1", "Illegal opcode")),
      assemble("label_of_24_chars", made_up_dat, name_24 + ": DB 1\nDW " + name_24 + "\n", prints("01 00 01")),
      assemble("label_of_25_chars_rejected", made_up_dat, name_25 + ": DB 1\n",
               fails_showing(name_25, "Label too long")),
      assemble("label_of_the_at_sign_alone", made_up_dat, "@: DB 1\nDW @\n", prints("01 00 01")),
      assemble("comment_cuts_a_label_name", made_up_dat, "@A//B: DB 1\n",
               fails_showing("@A", "Label without terminating :")),
      assemble("label_to_byte_shows_the_instruction", "LDX $|A2 #\n", "@Q: LDX @X\n@X:\n",
               fails_showing("LDX @X", "Cannot convert label to byte")),
      assemble("two_labels_same_value", made_up_dat, "@A:\n@B:\nDW @A\nDW @B\n", prints("00 01 00 01")),
  };
}

std::vector<E2ECase> matching_cases() {
  return {
      assemble("byte_form_for_255", made_up_dat, "LOAD 255\n", prints("1C FF"), prints("2C FF 00")),
      assemble("word_form_for_256", made_up_dat, "LOAD 256\n", prints("2C 00 01")),
      assemble("byte_form_for_minus_128", made_up_dat, "LOAD -128\n", prints("1C 80")),
      assemble("word_form_for_minus_129", made_up_dat, "LOAD -129\n", prints("2C 7F FF")),
      assemble("word_form_for_hex_100", made_up_dat, "LOAD $100\n", prints("2C 00 01")),
      assemble("lower_case_hex_is_no_number", made_up_dat, "LOAD $ff\n", fails_showing("LOAD $ff", "Illegal opcode")),
      assemble("letters_after_decimal_break_the_match", made_up_dat, "LOAD 1A\n",
               fails_showing("LOAD 1A", "Illegal opcode")),
      // A decimal number ends at its first letter: suffixes and prefixes are
      // left over, and no pattern takes them.
      assemble("hex_suffix_breaks_the_match", made_up_dat, "DB 0FFH\n", fails_showing("DB 0FFH", "Illegal opcode")),
      assemble("hex_prefix_breaks_the_match", made_up_dat, "DW 0x12\n", fails_showing("DW 0x12", "Illegal opcode")),
      assemble("letter_in_a_directive_operand", made_up_dat, "ORG 1A\n", fails_showing("ORG 1A", "Illegal opcode")),
      assemble("lone_minus_is_zero", made_up_dat, "LOAD -\n", prints("1C 00")),
      assemble("no_operand_where_one_is_due", made_up_dat, "LOAD X\n", fails_showing("LOAD X", "Illegal opcode")),
      assemble("byte_marker_facing_no_operand", "OUT #,1|D3 #\n", "OUT ,1\n",
               fails_showing("OUT ,1", "Illegal opcode")),
      assemble("marker_at_end_never_matches_nothing", made_up_dat, "LOAD\n", fails_showing("LOAD", "Illegal opcode")),
      assemble("percent_in_pattern_is_ordinary", "JR %|18 00\n", "JR %\n", prints("18 00")),
      assemble("percent_in_pattern_needs_percent", "JR %|18 00\n", "JR 5\n", fails_showing("JR 5", "Illegal opcode")),
      assemble("two_byte_markers", "LOAD #,#|1D # #\n", "LOAD 1,2\n", prints("1D 01 02")),
      // The scan stops a decimal number at "F", the pattern takes the "F",
      // and the extraction takes "1F" whole: 1 × 10 + 15.
      assemble("decimal_literal_with_hex_letter", "DW $F|$\n", "DW 1F\n", prints("19 00")),
      assemble("decimal_literal_cannot_end_a_line_with_a_letter", made_up_dat, "DW 1F\n",
               fails_showing("DW 1F", "Illegal opcode")),
      assemble("suffix_letter_not_part_of_the_operand", "OUT $H|D3 #\n", "OUT 12H\n", prints("D3 0C")),
      assemble("minus_before_dollar_is_two_operands", "LOAD -$|1E # #\n", "LOAD -$10\n", prints("1E 00 10")),
      // The scan and the literal both wrap at 32 bits: 4294967297 fits a byte as 1.
      assemble("decimal_wraps_into_the_byte_form", made_up_dat, "LOAD 4294967297\n", prints("1C 01")),
      // The scan reads -$10 as -16 (fits "#"); the extraction takes "-" (0) first.
      assemble("minus_hex_picks_byte_form_of_zero", made_up_dat, "LOAD -$10\n", prints("1C 00")),
      assemble("hex_literal_wraps_before_range_test", made_up_dat, "DW $100000000\n", prints("00 00")),
      assemble("word_of_minus_one", made_up_dat, "DW -1\n", prints("FF FF")),
      assemble("byte_of_minus_five", made_up_dat, "DB -5\n", prints("FB")),
      assemble("word_of_65535", made_up_dat, "DW 65535\nDW $FFFF\nDW -32767\n", prints("FF FF FF FF 01 80")),
  };
}

std::vector<E2ECase> directive_cases() {
  return {
      assemble("org_first_sets_first_address", made_up_dat, "ORG $200\n@L: DW @L\n", prints("00 02")),
      assemble("org_after_three_bytes", made_up_dat, "DB 1\nDB 2\nDB 3\nORG $200\n@L: DW @L\n",
               prints("01 02 03 03 02")),
      assemble("label_before_org_keeps_its_value", made_up_dat, "@A: DB 1\nORG $200\nDW @A\n", prints("01 00 01")),
      assemble("pad_16_at_aligned_address", made_up_dat, "PAD 16\nDB 1\n", prints("01")),
      assemble("pad_16_at_position_1", made_up_dat, "DB 1\nPAD 16\nDB 2\n", prints("01 " + zeros(15) + "02")),
      assemble("pad_keeps_bytes_passed_over", made_up_dat, "DB 1\nDB 2\nDB 3\nBUILD 1\nPAD 4\n", prints("01 02 03 00")),
      assemble("pad_on_negative_address", made_up_dat, "ORG -16\nDB 1\nPAD 8\n@L: DW @L\n",
               prints("01 " + zeros(7) + "F8 FF")),
      assemble("pad_nop_on_negative_address", nop_dat, "ORG -16\nDB 1\nPAD 4, NOP\nDB 2\n", prints("01 EA EA EA 02")),
      assemble("pad_negative_operand_moves_back", made_up_dat, "DB 1\nDB 2\nDB 3\nPAD -2\nDB 9\n", prints("01 02 09")),
      assemble("pad_nop_fills_two", nop_dat, "DB 1\nDB 2\nPAD 4, NOP\nDB 3\n", prints("01 02 EA EA 03")),
      assemble("pad_nop_aligned_places_nothing", nop_dat, "PAD 4, NOP\nDB 3\n", prints("03")),
      // One byte per NOP: the second byte of each is overwritten by the next.
      assemble("pad_long_nop_overlaps", long_nop_dat, "DB 1\nPAD 4, NOP\nDB 3\n", prints("01 EA EA EA 03")),
      assemble("pad_long_nop_last_byte_beyond_image", long_nop_dat, "DB 1\nPAD 4, NOP\n", prints("01 EA EA EA")),
      assemble("pad_nop_with_empty_nop", made_up_dat + "NOP|\n"s, "DB 1\nPAD 4, NOP\nDB 2\n", prints("01 00 00 00 02")),
      assemble("pad_nop_missing_nop", "DB #|#\n", "DB 1\nPAD 4, NOP\n", fails_showing("NOP", "Illegal opcode")),
      assemble("pad_nop_missing_nop_nothing_to_fill", "DB #|#\n", "PAD 4, NOP\nDB 1\n", prints("01")),
      assemble("pad_nop_with_a_marker_in_the_nop", "NOP|#\nDB #|#\n", "DB 1\nPAD 2, NOP\n",
               fails_showing("NOP", "Missing operand")),
      assemble("build_label_operand", made_up_dat, "BUILD @X\n@X:\n", fails_showing("@X", "Numeric literal too long"),
               fails("Numeric literal too long")),
      assemble("pad_zero", made_up_dat, "PAD 0\n", fails_showing("PAD 0", "PAD operand is zero")),
      assemble("pad_zero_with_nop", nop_dat, "PAD 0, NOP\n", fails_showing("PAD 0, NOP", "PAD operand is zero")),
      assemble("pad_below_start_of_memory", made_up_dat, "ORG 1\nPAD -4\n", fails("Position before start of memory")),
      assemble("build_zero_last_empties_image", made_up_dat, "DB 1\nDB 2\nBUILD 0\n", prints("")),
      assemble("build_forward_leaves_zeros", made_up_dat, "DB 1\nDB 2\nBUILD 10\nDB 3\n",
               prints("01 02 " + zeros(8) + "03")),
      assemble("build_backward_overwrites", made_up_dat, "DB 1\nDB 2\nDB 3\nBUILD 1\nDB 9\nBUILD 3\n",
               prints("01 09 03")),
      assemble("build_backward_then_forward_keeps_bytes", made_up_dat, "DB 1\nDB 2\nDB 3\nBUILD 0\nBUILD 3\n",
               prints("01 02 03")),
      assemble("build_ignores_origin", made_up_dat, "ORG $1000\nBUILD 2\n@L: DW @L\n", prints("00 00 02 10")),
      assemble("build_negative", made_up_dat, "BUILD -1\n", fails("Position before start of memory")),
      assemble("directive_with_trailing_text_is_no_directive", made_up_dat, "ORG $200 7\n",
               fails_showing("ORG $200 7", "Illegal opcode")),
      assemble("pad_without_operand", nop_dat, "PAD , NOP\n", fails_showing("PAD , NOP", "Missing operand")),
      assemble("template_marker_without_operand", "LOAD $,X|2C $\n", "LOAD ,X\n",
               fails_showing("LOAD ,X", "Missing operand")),
      assemble("instruction_operand_of_24_chars", made_up_dat,
               padded("DW @", 23, 'A') + "\n@" + std::string(23, 'A') + ":\n", prints("02 01")),
      assemble("instruction_operand_of_25_chars", made_up_dat, padded("DW @", 24, 'A') + "\n",
               fails_showing(padded("@", 24, 'A'), "Operand too long")),
      // The operand buffer holds 31 characters (24 in the compact build).
      assemble("directive_operand_of_25_chars", made_up_dat, padded("ORG ", 24, '0') + "1\n@L: DW @L\n",
               prints("01 00"), fails_showing(std::string(24, '0') + "1", "Operand too long")),
      assemble("directive_operand_of_31_chars", made_up_dat, padded("ORG ", 30, '0') + "1\n@L: DW @L\n",
               prints("01 00"), fails_showing(std::string(30, '0') + "1", "Operand too long")),
      assemble("directive_operand_of_32_chars", made_up_dat, padded("ORG ", 31, '0') + "1\n",
               fails_showing(std::string(31, '0') + "1", "Operand too long")),
  };
}

// Sources of one byte a line, up to the image limit and one byte beyond.
std::vector<E2ECase> image_limit_cases() {
  std::string lines, hex;
  for (int i = 0; i < 59999; ++i) {
    lines += "DB " + std::to_string(i % 100) + "\n";
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02X ", i % 100);
    hex += byte;
  }
  std::string words;
  for (int i = 0; i < 29999; ++i) words += "DW $0102\n";
  std::string word_hex;
  for (int i = 0; i < 29999; ++i) word_hex += "02 01 ";
  // BUILD in steps the compact build's 16-bit advance can take.
  const std::string to_59997 = "BUILD 30000\nBUILD 59997\n";
  return {
      assemble("limit_59999_single_bytes", made_up_dat, lines, prints(hex)),
      assemble("limit_one_byte_more", made_up_dat, lines + "DB 1\n", fails("Program too large for memory")),
      assemble("limit_59999_words_and_a_byte", made_up_dat, words + "DB 3\n", prints(word_hex + "03")),
      assemble("limit_word_across_the_end", made_up_dat, words + "DB 3\nDW 1\n", fails("Program too large for memory")),
      assemble("limit_word_fixup_ending_at_59999", made_up_dat, to_59997 + "DW @L\n@L:\n",
               prints(zeros(59997) + "5F EB")),
      assemble("limit_word_fixup_beyond", made_up_dat, to_59997 + "DB 1\nDW @L\n@L:\n",
               fails("Program too large for memory")),
      assemble("limit_build_to_60000", made_up_dat, "BUILD 30000\nBUILD 60000\n",
               fails("Program too large for memory")),
      assemble("limit_pad_beyond", made_up_dat, "BUILD 30000\nBUILD 59999\nPAD 16\n",
               fails("Program too large for memory")),
  };
}

class Assembly : public testing::TestWithParam<E2ECase> {};

TEST_P(Assembly, RunsAsExpected) { check_case_on_both(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Examples, Assembly, testing::ValuesIn(example_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(SourceLines, Assembly, testing::ValuesIn(source_line_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Labels, Assembly, testing::ValuesIn(label_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Matching, Assembly, testing::ValuesIn(matching_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Directives, Assembly, testing::ValuesIn(directive_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(ImageLimit, Assembly, testing::ValuesIn(image_limit_cases()), CaseName());

}  // namespace
}  // namespace tolvar::e2e
