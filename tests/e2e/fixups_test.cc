// Label references end to end: forward and backward, the three label fix-up
// kinds in both byte orders, the origin at the end of the pass, quiet mode,
// the short-jump checks; and every fatal error in both reporting forms.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

const char* const relative_dat = "JR $|%\nBR $|^\nDB #|#\nDW $|$\nLDX $|A2 #\n";

std::string zeros(int count) {
  std::string hex;
  for (int i = 0; i < count; ++i) hex += "00 ";
  return hex;
}

// Every kind, referring forwards and backwards.
const char* const references_source =
    "@TOP: JUMP @END\n"
    "BACK @TOP\n"
    "DW @END\n"
    "DW @TOP\n"
    "@END: HALT\n";

std::vector<E2ECase> reference_cases() {
  return {
      assemble("references_little_endian", made_up_dat, references_source, prints("3F 06 00 4E FB 09 01 00 01 FF")),
      assemble("references_big_endian", made_up_dat, references_source, prints("3F 00 06 4E FB 01 09 01 00 FF"),
               std::nullopt, {"-b"}),
      assemble("rel_byte_minus_17", relative_dat, "@L:\nBUILD 16\nBR @L\n", prints(zeros(16) + "EF")),
      assemble("rel_byte_plus_127", relative_dat, "BR @F\nBUILD 128\n@F:\n", prints("7F " + zeros(127))),
      assemble("rel_byte_minus_127", relative_dat, "@B:\nBUILD 126\nBR @B\n", prints(zeros(126) + "81")),
      assemble("rel_byte_plus_128", relative_dat, "BR @F\nBUILD 129\n@F:\n",
               fails("Short jump > 128 bytes", "|@F| 128 bytes\n")),
      assemble("rel_byte_minus_128", relative_dat, "@B:\nBUILD 127\nBR @B\n",
               fails("Short jump > 128 bytes", "|@B| -128 bytes\n")),
      assemble("rel_byte_200_debug_piped", relative_dat, "BR @FAR\nBUILD 201\n@FAR:\n",
               fails("Short jump > 128 bytes", "|@FAR| 200 bytes\n"), std::nullopt, {"-d"}),
      assemble("rel_byte_200_quiet", relative_dat, "BR @FAR\nBUILD 201\n@FAR:\n",
               fails("Short jump > 128 bytes", "|@FAR| 200 bytes\n"), std::nullopt, {"-q"}),
      assemble("rel_word_little_endian", relative_dat, "ORG $1234\n@L:\nORG $100\nJR @L\n", prints("32 11")),
      assemble("rel_word_big_endian", relative_dat, "ORG $1234\n@L:\nORG $100\nJR @L\n", prints("11 32"), std::nullopt,
               {"-b"}),
      assemble("rel_word_wraps_without_check", relative_dat, "@L:\nBUILD 20000\nJR @L\n",
               prints(zeros(20000) + "DE B1")),
      assemble("word_value_above_16_bits_cut", relative_dat, "ORG 65535\nDB 1\nDB 2\n@L:\nDW @L\n",
               prints("01 02 01 00")),
      assemble("word_value_minus_one", relative_dat, "ORG -1\n@L:\nDW @L\n", prints("FF FF")),
      // Every relative fix-up uses the origin in force at the end of the pass.
      assemble("rel_fixup_uses_final_origin", made_up_dat, "ORG $100\nBACK @B\nORG $180\n@B:\n", prints("4E 00")),
      assemble("rel_literal_uses_origin_of_its_line", made_up_dat, "BACK $105\nORG $200\n", prints("4E 03")),
      assemble("rel_literal_plus_127", made_up_dat, "BACK $181\n", prints("4E 7F")),
      assemble("rel_literal_minus_127", made_up_dat, "BACK $83\n", prints("4E 81")),
      assemble("rel_literal_to_itself", made_up_dat, "BACK $100\n", prints("4E FE")),
      assemble("rel_word_literal", made_up_dat, "JUMP $100\n", prints("3F FD FF")),
      assemble("rel_word_literal_big_endian", made_up_dat, "JUMP $100\n", prints("3F FF FD"), std::nullopt, {"-b"}),
      assemble("rel_word_literal_counts_from_its_field", "JUMP $|3F % 00\n", "JUMP $100\n", prints("3F FD FF 00")),
      assemble("undefined_label", made_up_dat, "DW @NOPE\n", fails_showing("@NOPE", "No match for label")),
      assemble("undefined_labels_later_reported", made_up_dat, "DW @A\nDW @B\n",
               fails_showing("@B", "No match for label")),
      assemble("quiet_takes_latest_label", made_up_dat, "@X: DB 1\n@Y: DB 2\nDW @NOPE\n@Z:\n", prints("01 02 04 01"),
               std::nullopt, {"-q"}),
      assemble("quiet_without_any_label", made_up_dat, "DW @NOPE\n", fails_showing("@NOPE", "No match for label"),
               std::nullopt, {"-q"}),
      assemble("quiet_fallback_still_range_checked", made_up_dat, "BACK @NOPE\nBUILD 300\n@FAR:\n",
               fails("Short jump > 128 bytes", "|@NOPE| 298 bytes\n"), std::nullopt, {"-q"}),
      // After BUILD back, two fix-ups name one field: the first recorded wins.
      assemble("two_fixups_one_field", made_up_dat,
               "@A: DB 1\nDB 2\n@B: DB 3\nBUILD 0\nDW @A\nBUILD 0\nDW @B\nBUILD 3\n", prints("00 01 03")),
      assemble("fixup_overwrites_later_bytes", made_up_dat, "DW @A\nBUILD 0\nDB $77\nDB $66\n@A:\n", prints("02 01")),
      assemble("rel_fixup_placeholder_overwritten", made_up_dat, "BACK @A\n@A:\n", prints("4E 00")),
  };
}

// Each fatal error with the text shown first, run with and without -d.
std::vector<FatalCase> fatal_errors() {
  const std::string long_line = padded("DB 1 ", 80, 'x');
  return {
      {"line_too_long", made_up_dat, long_line + "\n", long_line.substr(0, 79), "Length of input line too long"},
      {"label_without_colon", made_up_dat, "@L   DB 1\n", "@L DB 1", "Label without terminating :"},
      {"illegal_opcode_after_label", made_up_dat, "@L:   FOO   1\n", "FOO 1", "Illegal opcode"},
      {"program_too_large", made_up_dat, "BUILD 30000\nBUILD 59999\nDB 1\n", std::nullopt,
       "Program too large for memory"},
      {"literal_too_long", made_up_dat, "DW 65536\n", "65536", "Numeric literal too long", "",
       fails("Numeric literal too long"), fails("Numeric literal too long")},
      {"literal_minus_32768", made_up_dat, "DW -32768\n", "-32768", "Numeric literal too long", "",
       fails("Numeric literal too long"), fails("Numeric literal too long")},
      {"literal_hex_10000", made_up_dat, "DW $10000\n", "$10000", "Numeric literal too long", "",
       fails("Numeric literal too long"), fails("Numeric literal too long")},
      {"directive_label_operand", made_up_dat, "ORG @START\n", "@START", "Numeric literal too long", "",
       fails("Numeric literal too long"), fails("Numeric literal too long")},
      {"label_to_byte", relative_dat, "LDX @X\n@X:\n", "LDX @X", "Cannot convert label to byte"},
      {"short_jump_literal_plus_128", made_up_dat, "BACK $182\n", std::nullopt, "Short jump over more than 128 bytes"},
      {"short_jump_literal_minus_128", made_up_dat, "BACK $82\n", std::nullopt, "Short jump over more than 128 bytes"},
      {"redefinition", made_up_dat, "@X: DB 1\n@X: DB 2\n", "@X", "Redefinition of label", "",
       fails("Redefinition of label"), fails("Redefinition of label")},
      {"no_match_for_label", made_up_dat, "JUMP @NOWHERE\n", "@NOWHERE", "No match for label"},
      {"short_jump_fixup", made_up_dat, "BACK @FAR\nBUILD 202\n@FAR:\n", std::nullopt, "Short jump > 128 bytes",
       "|@FAR| 200 bytes\n"},
      {"operand_too_long", made_up_dat, padded("JUMP @", 24, 'Z') + "\n", padded("@", 24, 'Z'), "Operand too long"},
      {"missing_operand", "LOAD $,X|2C $\n", "LOAD ,X\n", "LOAD ,X", "Missing operand"},
      {"label_too_long", made_up_dat, padded("@", 24, 'L') + ":\n", padded("@", 24, 'L'), "Label too long"},
      {"pad_zero", made_up_dat, "PAD 0\n", "PAD 0", "PAD operand is zero"},
      {"position_before_start", made_up_dat, "BUILD -5\n", std::nullopt, "Position before start of memory"},
      {"pad_nop_without_nop", "DB #|#\n", "DB 1\nPAD 2, NOP\n", "NOP", "Illegal opcode"},
  };
}

std::vector<E2ECase> fatal_cases() {
  std::vector<E2ECase> cases;
  for (const FatalCase& fatal_case : fatal_errors()) {
    for (E2ECase& test_case : both_forms(fatal_case)) cases.push_back(test_case);
  }
  // A data file that cannot be opened, in both forms: nothing is shown.
  for (bool piped : {false, true}) {
    E2ECase missing;
    missing.name = piped ? "missing_data_file_piped" : "missing_data_file";
    missing.args =
        piped ? std::vector<std::string>{"-d", "-f", "missing.dat"} : std::vector<std::string>{"-f", "missing.dat"};
    missing.stdin_bytes = "DB 1\n";
    missing.expected = fails("Cannot locate data file");
    cases.push_back(missing);
  }
  return cases;
}

class Fixups : public testing::TestWithParam<E2ECase> {};

TEST_P(Fixups, RunsAsExpected) { check_case_on_both(GetParam()); }

INSTANTIATE_TEST_SUITE_P(References, Fixups, testing::ValuesIn(reference_cases()), CaseName());

class FatalErrors : public testing::TestWithParam<E2ECase> {};

TEST_P(FatalErrors, RunsAsExpected) { check_case_on_both(GetParam()); }

INSTANTIATE_TEST_SUITE_P(BothForms, FatalErrors, testing::ValuesIn(fatal_cases()), CaseName());

}  // namespace
}  // namespace tolvar::e2e
