// The shipped 65816 table end to end on both executables: the spelling
// chooses an immediate's width, not its value, block moves name their
// banks in the order of the bytes, and long addresses take 24 bits.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

E2ECase shipped(std::string name, std::string source, Expected expected) {
  E2ECase test_case;
  test_case.name = std::move(name);
  test_case.args = {"-f", std::string(TOLVAR_SOURCE_DIR) + "/tables/65816.dat"};
  test_case.stdin_bytes = std::move(source);
  test_case.expected = std::move(expected);
  return test_case;
}

E2ECase with_compact(std::string name, std::string source, Expected full, Expected compact) {
  E2ECase test_case = shipped(std::move(name), std::move(source), std::move(full));
  test_case.compact = std::move(compact);
  return test_case;
}

std::vector<E2ECase> cases() {
  return {
      shipped("immediate_width_is_the_spelling", "LDA =$12\nLDA.W =$12\nLDX.W =$1234\nREP =$30\n",
              prints("A9 12 A9 12 00 A2 34 12 C2 30")),
      shipped("wide_immediate_takes_a_label", "LDY.W =@END\n@END:\n", prints("A0 03 01")),
      shipped("byte_immediate_refuses_a_label", "CPX =@END\n@END:\n", fails_showing("CPX =@END", "Illegal opcode")),
      shipped("direct_page_stack_relative_and_long_indirect",
              "LDA $10\nLDA $10,S\nSTA ($10,S),Y\nLDA [$10]\nADC [$10],Y\nPEI ($10)\n",
              prints("A5 10 A3 10 93 10 A7 10 77 10 D4 10")),
      shipped("block_moves_name_their_banks_in_byte_order", "MVN DST=$7E,SRC=$01\nMVP DST=0,SRC=$12\n",
              prints("54 7E 01 44 00 12")),
      shipped("block_move_in_source_order_is_refused", "MVN $01,$7E\n", fails_showing("MVN $01,$7E", "Illegal opcode")),
      // The operand's size picks direct page, absolute or long; a label is
      // absolute.
      with_compact("direct_page_absolute_or_long", "LDA $12\nLDA $1234\nLDA $123456\nSTA $7E0000,X\nLDA @E\n@E:\n",
                   prints("A5 12 AD 34 12 AF 56 34 12 9F 00 00 7E AD 10 01"), fails("Numeric literal too long")),
      // A label is a 16-bit address: its long forms have bank 0.
      shipped("long_forms_of_labels_and_short_numbers", "JSL @S\nLDA.L @S,X\nSTA.L $12\n@S: RTL\n",
              prints("22 0C 01 00 BF 0C 01 00 8F 12 00 00 6B")),
      // The compact build's literals stop at 16 bits.
      with_compact("long_literals", "JML $123456\nSTA.L $7E0000,X\n", prints("5C 56 34 12 9F 00 00 7E"),
                   fails("Numeric literal too long")),
      // BRL and PER count from the end of the instruction, backwards too.
      shipped("word_displacements", "@TOP: BRL @TOP\nPER @TOP\nBRL @NEXT\n@NEXT:\n",
              prints("82 FD FF 62 FA FF 82 00 00")),
  };
}

class Shipped65816 : public testing::TestWithParam<E2ECase> {};

TEST_P(Shipped65816, RunsAsExpected) { check_case_on_both(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, Shipped65816, testing::ValuesIn(cases()), CaseName());

}  // namespace
}  // namespace tolvar::e2e
