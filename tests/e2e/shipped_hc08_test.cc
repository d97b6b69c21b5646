// The shipped 68HC08 / HCS08 table end to end on both executables: the
// operand's size picks the direct or extended form (the compact build's
// byte marker takes -128..127 only: $80 is extended there, and a form
// with a direct address only takes $80..$FF as negative numbers), labels
// take the 16-bit forms, AIS places a signed byte, the bit number is
// stepped over, X+ is spelt both ways, words are high byte first without
// -b, and PAD fills with the HC08's NOP.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

E2ECase hc08(std::string name, std::string source, Expected full, std::optional<Expected> compact = std::nullopt) {
  E2ECase test_case;
  test_case.name = std::move(name);
  test_case.args = {"-f", std::string(TOLVAR_SOURCE_DIR) + "/tables/hc08.dat"};
  test_case.stdin_bytes = std::move(source);
  test_case.expected = std::move(full);
  test_case.compact = std::move(compact);
  return test_case;
}

std::vector<E2ECase> hc08_cases() {
  return {
      hc08("direct_for_a_byte_extended_for_more", "LDA $7F\nLDA $80\nLDA 256\n", prints("B6 7F B6 80 C6 01 00"),
           prints("B6 7F C6 00 80 C6 01 00")),
      hc08("sp_offset_short_then_long", "LDA $7F,SP\nLDA $80,SP\n", prints("9E E6 7F 9E E6 80"),
           prints("9E E6 7F 9E D6 00 80")),
      hc08("label_takes_the_word_forms", "@L: LDA @L,X\nJSR @L\nLDHX =@L\n", prints("D6 01 00 CD 01 00 45 01 00")),
      hc08("bit_test_branches_back_to_itself", "@L: BRSET 7,$10,@L\nBCLR 0,$10\n", prints("0E 10 FD 11 10")),
      // A direct-only form above $7F: the compact build takes it as -1 only.
      hc08("direct_only_above_127", "BCLR 0,$FF\n", prints("11 FF"), fails_showing("BCLR 0,$FF", "Illegal opcode")),
      hc08("direct_only_as_a_negative_number", "BCLR 0,-1\n", prints("11 FF")),
      hc08("post_increment_both_spellings", "MOV X+,$10\nMOV ,X+,$10\nCBEQ X+,@L\n@L: CBEQ ,X+,@L\n",
           prints("7E 10 7E 10 71 00 71 FE")),
      hc08("pad_fills_with_nop", "BRA @L\nPAD 4, NOP\n@L: NOP\n", prints("20 02 9D 9D 9D")),
      hc08("signed_immediate_of_ais", "AIS =-128\nAIX =127\n", prints("A7 80 AF 7F")),
      hc08("ais_out_of_range_warns", "AIS =200\n",
           Expected{image("A7 C8"), "Line: |200|\nWarning: Value out of range for a signed byte field\n", 0},
           fails_showing("AIS =200", "Illegal opcode")),
      hc08("direct_only_form_takes_no_label", "BSET 3,@L\n@L: NOP\n", fails_showing("BSET 3,@L", "Illegal opcode")),
  };
}

class ShippedHc08 : public testing::TestWithParam<E2ECase> {};

TEST_P(ShippedHc08, RunsAsExpected) { check_case_on_both(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, ShippedHc08, testing::ValuesIn(hc08_cases()), CaseName());

}  // namespace
}  // namespace tolvar::e2e
