// Data files end to end: the stream format (comments, "|", trailing spaces,
// carriage returns, cuts at 30 and 15 characters), search order across lines
// and files, the built-in directive entries, and the template alphabet.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

using namespace std::string_literals;

std::vector<E2ECase> format_cases() {
  const std::string pattern_31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde";
  const std::string pattern_30 = pattern_31.substr(0, 30);
  return {
      // Only the four built-ins: ORG works, an instruction does not.
      assemble("empty_file_has_the_directives", "", "ORG $200\nBUILD 2\n", prints("00 00")),
      assemble("empty_file_has_no_instructions", "", "NOP\n", fails_showing("NOP", "Illegal opcode")),
      assemble("comments_only_final_without_newline", "* one\n* two", "BUILD 1\n* two\n",
               fails_showing("* two", "Illegal opcode")),
      assemble("trailing_spaces_trimmed", "LOAD #  |1C #  \n", "LOAD 5\n", prints("1C 05")),
      assemble("leading_space_never_matches", " LOAD #|1C #\n", "LOAD 5\n", fails_showing("LOAD 5", "Illegal opcode")),
      assemble("double_space_never_matches", "LOAD  #|1C #\n", "LOAD  5\n", fails_showing("LOAD 5", "Illegal opcode")),
      assemble("blank_line_keeps_previous_entry", "NOP|00\n\nLOAD #|1C #\n", "NOP\n", prints("00")),
      // The blank line becomes the start of the next pattern: that entry is lost.
      assemble("blank_line_swallows_next_entry", "NOP|00\n\nLOAD #|1C #\n", "LOAD 5\n",
               fails_showing("LOAD 5", "Illegal opcode")),
      assemble("line_without_bar_swallows_next", "HALT\nNOP|00\n", "NOP\n", fails_showing("NOP", "Illegal opcode")),
      assemble("star_inside_an_entry_is_ordinary", "A*B|01\n", "A*B\n", prints("01")),
      assemble("star_after_a_blank_line_is_no_comment", "NOP|00\n\n*X|02\n", "NOP\n*X\n",
               fails_showing("*X", "Illegal opcode")),
      assemble("crlf_template_keeps_cr_which_emits_nothing", "LOAD #|1C #\r\nNOP|00\r\n", "LOAD 5\nNOP\n",
               prints("1C 05 00")),
      assemble("template_cut_to_15", "X|0123456789ABCDEF01\n", "X\n", prints("01 23 45 67 89 AB CD 0E")),
      assemble("pattern_cut_to_30_matches_30", pattern_31 + "|01\n", pattern_30 + "\n", prints("01")),
      assemble("pattern_cut_to_30_not_31", pattern_31 + "|01\n", pattern_31 + "\n",
               fails_showing(pattern_31, "Illegal opcode")),
      assemble("huge_pattern_line_is_cut_to_30", std::string(1 << 20, 'A') + "|01\nNOP|00\n",
               std::string(30, 'A') + "\nNOP\n", prints("01 00")),
      assemble("huge_template_does_not_touch_pattern", padded("X|", 1 << 20, '1') + "\nNOP|00\n", "X\nNOP\n",
               prints("11 11 11 11 11 11 11 01 00")),
      assemble("last_template_without_newline", "NOP|00\nHALT|FF", "HALT\n", prints("FF")),
      assemble("last_bytes_without_bar_give_empty_template", "NOP|00\nEND", "NOP\nEND\nNOP\n", prints("00 00")),
      assemble("bar_in_template_is_ordinary", "X|0|1\n", "X\n", prints("25 01")),
      assemble("nul_ends_a_pattern", "NOP\0junk|00\n"s, "NOP\n", prints("00")),
      assemble("nul_ends_a_template", "X|1C\0FF\n"s, "X\n", prints("1C")),
      assemble("lower_case_pattern_needs_lower_case", "nop|00\n", "nop\nNOP\n", fails_showing("NOP", "Illegal opcode")),
  };
}

std::vector<E2ECase> template_cases() {
  return {
      assemble("template_empty_places_nothing", "X|\nNOP|00\n", "X\nNOP\n", prints("00")),
      assemble("template_skips_space_and_dot", "LDA #|A9 # .\n", "LDA 7\n", prints("A9 07")),
      assemble("template_lower_case_first_is_skipped", "X|c9\n", "X\n", prints("09")),
      assemble("template_lower_case_second_is_taken", "X|C9c9\n", "X\n", prints("C9 09")),
      assemble("template_pair_with_space", "X|1 C\n", "X\n", prints("D9 0C")),
      assemble("template_marker_as_second_char", "X #|1#\n", "X 5\n", prints("DC")),
      assemble("template_letter_g_and_bytes_above_127", "X|1G\x80\n", "X\n", prints("20")),
      assemble("template_three_markers_in_order", "MOV #,$,#|77 # $ #\n", "MOV 1,$1234,2\n", prints("77 01 34 12 02")),
      // Operands are numbered over the whole text: the "1" of R1 is the first.
      assemble("operand_inside_a_register_name", "LD R1,#|3E #\n", "LD R1,5\n", prints("3E 01")),
      assemble("label_operand_in_byte_field", "MOV @R0,#|76 #\n", "MOV @R0,7\n",
               fails_showing("MOV @R0,7", "Cannot convert label to byte")),
  };
}

std::vector<E2ECase> search_order_cases() {
  const CaseFile a{"a.dat", "LOAD #|1C #\nNOP|00\n"};
  const CaseFile b{"b.dat", "LOAD #|AA #\n"};
  auto two_files = [&](std::string name, std::vector<std::string> args, std::string source, Expected expected) {
    E2ECase test_case;
    test_case.name = std::move(name);
    test_case.files = {a, b};
    test_case.args = std::move(args);
    test_case.stdin_bytes = std::move(source);
    test_case.expected = std::move(expected);
    return test_case;
  };
  return {
      two_files("later_file_tried_first", {"-f", "a.dat", "-f", "b.dat"}, "LOAD 5\nNOP\n", prints("AA 05 00")),
      two_files("later_file_tried_first_reversed", {"-f", "b.dat", "-f", "a.dat"}, "LOAD 5\n", prints("1C 05")),
      // Equal scores: the entry tried first, that is the later line, wins.
      assemble("later_line_wins_a_tie", "DB #|11 #\nDB #|22 #\n", "DB 5\n", prints("22 05")),
      assemble("byte_form_chosen_either_order", "LOAD $|2C $\nLOAD #|1C #\n", "LOAD 200\nLOAD 300\n",
               prints("1C C8 2C 2C 01"), prints("2C C8 00 2C 2C 01")),
      // A third match is never considered: the two word forms tie.
      assemble("third_match_never_considered", "LOAD #|1C #\nLOAD $|2C $\nLOAD $|3C $\n", "LOAD 200\n",
               prints("3C C8 00")),
      // A plain pattern equal to the line wins at once, before the candidates.
      assemble("plain_pattern_wins_at_once", "LOAD 5|55\nLOAD $|2C $\n", "LOAD 5\n", prints("55")),
      assemble("data_file_org_is_an_instruction", "ORG $|EE $\nDW $|$\n", "ORG $200\n@L: DW @L\n",
               prints("EE 00 02 03 01")),
      assemble("data_file_pad_is_an_instruction", "PAD $|EE $\n", "PAD 16\n", prints("EE 10 00")),
  };
}

class DataFile : public testing::TestWithParam<E2ECase> {};

TEST_P(DataFile, RunsAsExpected) { check_case_on_both(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Format, DataFile, testing::ValuesIn(format_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Template, DataFile, testing::ValuesIn(template_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(SearchOrder, DataFile, testing::ValuesIn(search_order_cases()), CaseName());

}  // namespace
}  // namespace tolvar::e2e
