// The shipped Rabbit and TLCS-90 tables end to end on both executables.
// Rabbit: the Z80 opcodes it gives other meanings, the SP- and
// HL-relative loads, LJP/LCALL with the page after the address, the
// prefixes as lines of their own, the bit number stepped over, signed
// displacements. TLCS-90: the direct page spelt (FF00H+n) beside the
// 16-bit address form, the prefix forms of every operand kind, the
// condition codes of JP and CALL after the address. The compact build's
// byte marker takes -128..127 only.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

E2ECase shipped(std::string table, std::string name, std::string source, Expected full,
                std::optional<Expected> compact = std::nullopt) {
  E2ECase test_case;
  test_case.name = table + "_" + std::move(name);
  test_case.args = {"-f", std::string(TOLVAR_SOURCE_DIR) + "/tables/" + table + ".dat"};
  test_case.stdin_bytes = std::move(source);
  test_case.expected = std::move(full);
  test_case.compact = std::move(compact);
  return test_case;
}

std::vector<E2ECase> rabbit_cases() {
  const std::string t = "rabbit";
  return {
      shipped(t, "reused_z80_opcodes", "ALTD\nIOI\nIOE\nBOOL HL\nMUL\nEX DE',HL\nEX (SP),HL\n",
              prints("76 D3 DB CC F7 E3 ED 54")),
      shipped(t, "prefix_line_before_its_instruction", "IOI\nLD A,($0030)\n", prints("D3 3A 30 00")),
      shipped(t, "sp_relative_loads", "LD HL,(SP+4)\nLD (SP+127),HL\nLD IY,(SP+0)\n", prints("C4 04 D4 7F FD C4 00")),
      shipped(t, "sp_offset_above_127", "LD (SP+200),HL\n", prints("D4 C8"), fails_showing("LD (SP+200),HL", "Illegal opcode")),
      shipped(t, "hl_loads_through_an_index", "LD HL,(IX+-2)\nLD HL,(HL+3)\nLD (IY-1),HL\nLD HL,(IX)\n",
              prints("E4 FE DD E4 03 FD F4 FF E4 00")),
      shipped(t, "long_jump_and_call_take_the_page_last", "@L: LJP @L,$12\nLCALL $E000,5\nLRET\n",
              prints("C7 00 01 12 CF 00 E0 05 ED 45")),
      shipped(t, "bit_number_stepped_over", "SET 7,(IY-3)\nBIT 0,(IX+$10)\n", prints("FD CB FD FE DD CB 10 46")),
      shipped(t, "xpc_and_ldp", "LD A,XPC\nLD XPC,A\nLDP HL,($8000)\nLDP (IX),HL\n",
              prints("ED 77 ED 67 ED 6D 00 80 DD 64")),
      shipped(t, "po_and_pe_are_lz_and_lo", "@L: JP PO,@L\nJP LZ,@L\nRET PE\n", prints("E2 00 01 E2 00 01 E8")),
      shipped(t, "displacement_out_of_range_warns", "LD A,(IX+200)\n",
              Expected{image("DD 7E C8"), "Line: |200|\nWarning: Value out of range for a signed byte field\n", 0},
              fails_showing("LD A,(IX+200)", "Illegal opcode")),
      // Opcodes the Rabbit took over: no entry takes the Z80's spelling.
      shipped(t, "z80_halt_refused", "HALT\n", fails_showing("HALT", "Illegal opcode")),
      shipped(t, "z80_out_refused", "OUT ($10),A\n", fails_showing("OUT ($10),A", "Illegal opcode")),
      shipped(t, "pad_and_words_low_byte_first", "JR @L\nPAD 4, NOP\n@L: DW $1234\n", prints("18 02 00 00 34 12")),
  };
}

std::vector<E2ECase> tlcs90_cases() {
  const std::string t = "tlcs90";
  return {
      shipped(t, "direct_page_beside_the_long_address", "LD A,(FF00H+$12)\nLD A,($FF12)\n",
              prints("27 12 E3 12 FF 2E")),
      shipped(t, "direct_page_offset_above_127", "LD A,(FF00H+$FF)\n", prints("27 FF"),
              fails_showing("LD A,(FF00H+$FF)", "Illegal opcode")),
      shipped(t, "direct_page_offset_above_255", "LD A,(FF00H+256)\n", fails_showing("LD A,(FF00H+256)", "Illegal opcode")),
      shipped(t, "direct_page_bits_and_incx", "BIT 3,(FF00H+$20)\nSET 7,(FF00H+$7F)\nINCX (FF00H+$02)\n",
              prints("AB 20 BF 7F 07 02")),
      shipped(t, "direct_page_through_the_prefix", "LD B,(FF00H+$10)\nLDW (FF00H+$10),$1234\n",
              prints("E7 10 28 3F 10 34 12")),
      shipped(t, "index_and_register_indirect", "LD B,(IX-5)\nLD (SP+2),HL\nLD A,(DE)\nAND (IX+1),$0F\n",
              prints("F0 FB 28 F6 02 42 E1 2E F4 01 6C 0F")),
      shipped(t, "djnz_bc_and_jr", "@L: DJNZ BC,@L\nJR NZ,@L\n", prints("19 FE CE FC")),
      shipped(t, "block_move_mul_div", "LDIR\nMUL HL,(HL)\nDIV HL,5\n", prints("FE 59 E2 12 13 05")),
      shipped(t, "condition_after_the_address", "@L: JP NZ,@L\nCALL EQ,@L\nRET NC\n",
              prints("EB 00 01 CE EB 00 01 D6 FE DF")),
      // Their displacement counts from the last byte: left out of the table.
      shipped(t, "calr_refused", "CALR $1234\n", fails_showing("CALR $1234", "Illegal opcode")),
      shipped(t, "words_low_byte_first", "LD HL,$1234\nDW $5678\n", prints("3A 34 12 78 56")),
  };
}

class ShippedRabbitTlcs90 : public testing::TestWithParam<E2ECase> {};

TEST_P(ShippedRabbitTlcs90, RunsAsExpected) { check_case_on_both(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, ShippedRabbitTlcs90, testing::ValuesIn(joined({rabbit_cases(), tlcs90_cases()})),
                         CaseName());

}  // namespace
}  // namespace tolvar::e2e
