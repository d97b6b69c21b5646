// Data files that declare the extended format on their first line, end to
// end on both executables: "~" steps over an operand, "+" places a signed
// byte, ">" and "<" place words of a fixed byte order, "&" a 24-bit field,
// "big-endian" sets the byte order when the file is loaded, and without
// the declaration nothing changes.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

const std::string declared = "*tolvar: extended\n";

E2ECase two_tables(std::string name, std::vector<std::string> args, CaseFile first, CaseFile second,
                   std::string source, Expected expected) {
  E2ECase test_case;
  test_case.name = std::move(name);
  test_case.files = {std::move(first), std::move(second)};
  test_case.args = std::move(args);
  test_case.stdin_bytes = std::move(source);
  test_case.expected = std::move(expected);
  return test_case;
}

std::vector<E2ECase> skip_marker_cases() {
  const std::string z180 = declared + "IN0 A,(#)|ED 38 ~#\nBIT 3,(IX+#)|DD CB ~# 5E\nST1 #|11 ~#\n";
  return {
      assemble("skip_marker_steps_over_a_digit_of_the_mnemonic", z180, "IN0 A,($12)\n", prints("ED 38 12")),
      assemble("skip_marker_steps_over_a_bit_number", z180, "BIT 3,(IX+5)\n", prints("DD CB 05 5E")),
      assemble("skip_marker_before_a_byte", z180, "ST1 100\n", prints("11 64")),
      assemble("skip_marker_with_nothing_to_take", declared + "X|~\n", "X\n", fails_showing("X", "Missing operand")),
      assemble("skip_marker_takes_a_label_and_places_nothing", declared + "J $,$|4A ~$\n", "J @A,@B\n@A:\n@B:\n",
               prints("4A 03 01")),
      // Without the declaration "~" is an ordinary skipped character and
      // "#" takes the first operand, the mnemonic's digit.
      assemble("tilde_without_the_declaration", "IN0 A,(#)|ED 38 ~#\n", "IN0 A,($12)\n", prints("ED 38 00")),
      assemble("declaration_after_the_first_line_is_a_comment", "NOP|00\n*tolvar: extended\nIN0 A,(#)|ED 38 ~#\n",
               "IN0 A,($12)\n", prints("ED 38 00")),
      assemble("declaration_needs_the_whole_word", "*tolvar: extendedX\nIN0 A,(#)|ED 38 ~#\n", "IN0 A,($12)\n",
               prints("ED 38 00")),
      assemble("declared_table_with_the_extended_dialect", z180 + "LDA #|3A #\n",
               "@P: EQU $3F\n\tIN0 A,(@P)\n\tLDA <@P\n", prints("ED 38 3F 3A 3F"), {}, {"--extended"}),
      two_tables("declaration_belongs_to_its_file", {"-f", "a.dat", "-f", "b.dat"},
                 {"a.dat", declared + "A1 #|AA ~#\n"}, {"b.dat", "B0 #|BB ~#\n"}, "A1 2\nB0 2\n",
                 prints("AA 02 BB 00")),
  };
}

std::vector<E2ECase> byte_order_cases() {
  const std::string big = "*tolvar: extended big-endian\nDW $|$\nJP $|C3 $\n";
  return {
      assemble("big_endian_declaration", big, "DW $1234\nJP @L\n@L:\n", prints("12 34 C3 01 05")),
      assemble("big_endian_declaration_with_a_carriage_return", "*tolvar: extended big-endian\r\nDW $|$\n",
               "DW $1234\n", prints("12 34")),
      assemble("option_after_the_file_wins", big, "DW $1234\n", prints("34 12"), {}, {}),
      assemble("toggle_after_the_file", big, "DW $1234\n", prints("34 12")),
      assemble("unknown_declaration_word", "*tolvar: extended small-endian\nDW $|$\n", "DW 1\n",
               fails("Unknown word in the extended declaration: small-endian")),
      two_tables("big_endian_holds_for_every_later_file", {"-f", "big.dat", "-f", "plain.dat"},
                 {"big.dat", "*tolvar: extended big-endian\n"}, {"plain.dat", "DW $|$\n"}, "DW $1234\n",
                 prints("12 34")),
      two_tables("option_before_the_file_is_overridden", {"--little-endian", "-f", "big.dat", "-f", "plain.dat"},
                 {"big.dat", "*tolvar: extended big-endian\n"}, {"plain.dat", "DW $|$\n"}, "DW $1234\n",
                 prints("12 34")),
      two_tables("extended_data_directive_follows_the_declaration", {"--extended", "-f", "big.dat", "-f", "plain.dat"},
                 {"big.dat", "*tolvar: extended big-endian\n"}, {"plain.dat", "NOP|00\n"}, "DW 1,$1234\n",
                 prints("00 01 12 34")),
  };
}

// "+" places its operand as a signed byte: -128..127 silently, anything
// else with a warning (an error under --strict). Without the declaration
// "+" is an ordinary skipped character.
std::vector<E2ECase> signed_byte_cases() {
  // "LDX $" lets every value through to the field in both builds; "#"
  // takes -128..255 in the full build and -128..127 in the compact one.
  const std::string index = declared +
                            "NOP|00\n"
                            "LD A,(IX+#)|DD 7E +\n"
                            "LD A,(IX-#)|DD 7E +\n"
                            "LD (IX+#),#|DD 36 + #\n"
                            "LDX $|DD 7E +\n";
  const std::string warning = "Warning: Value out of range for a signed byte field\n";
  return {
      assemble("signed_byte_edges", index, "LDX 127\nLDX -128\nLD A,(IX+-127)\nLD A,(IX-127)\nLD A,(IX+$7F)\n",
               prints("DD 7E 7F DD 7E 80 DD 7E 81 DD 7E 81 DD 7E 7F")),
      assemble("signed_byte_beside_a_byte", index, "LD (IX+-5),100\n", prints("DD 36 FB 64")),
      assemble("signed_byte_too_large_warns", index, "LDX 200\n",
               Expected{image("DD 7E C8"), "Line: |200|\n" + warning, 0}),
      assemble("signed_byte_too_small_warns", index, "LDX -129\n",
               Expected{image("DD 7E 7F"), "Line: |-129|\n" + warning, 0}),
      // The full build's "#" lets 128 through to the field.
      assemble("signed_byte_displacement_too_large_warns", index, "LD A,(IX+128)\n",
               Expected{image("DD 7E 80"), "Line: |128|\n" + warning, 0},
               fails_showing("LD A,(IX+128)", "Illegal opcode")),
      assemble("signed_byte_warning_gnu", index, "NOP\nLDX 128\n",
               Expected{image("00 DD 7E 80"),
                        "<stdin>:2:5: warning: Value out of range for a signed byte field\nLDX 128\n    ^~~\n"
                        "<stdin>:2:5: note: the value is 128 ($80); the field holds -128..127, so it is placed as "
                        "-128\n",
                        0},
               {}, {"--gnu-errors"}),
      assemble("signed_byte_error_under_strict", index, "NOP\nLDX 128\n",
               Expected{"",
                        "<stdin>:2:5: error: Value out of range for a signed byte field\nLDX 128\n    ^~~\n"
                        "<stdin>:2:5: note: the value is 128 ($80); the field holds -128..127\n",
                        1},
               {}, {"--gnu-errors", "--strict"}),
      assemble("signed_byte_from_an_expression_warns_after_the_pass", index, "LD A,(IX+$(100+100))\nNOP\n",
               Expected{image("DD 7E C8 00"), "Line: |$(100+100)|\n" + warning, 0},
               fails_showing("LD A,(IX+$(100+100))", "Illegal opcode")),
      assemble("signed_byte_takes_no_label", index, "LDX @L\n@L:\n",
               fails_showing("LDX @L", "Cannot convert label to byte")),
      assemble("signed_byte_of_an_earlier_name", index, "@D: EQU -3\n@E: EQU 130\nLD A,(IX+@D)\nLDX @E\n",
               Expected{image("DD 7E FD DD 7E 82"), "Line: |@E|\n" + warning, 0}, {}, {"--extended", "--no-gnu-errors"}),
      // "<X" chooses a byte itself.
      assemble("signed_byte_of_a_byte_select", index, "LDX <$1C8\n", prints("DD 7E C8"), {}, {"--extended"}),
      assemble("plus_without_the_declaration_is_skipped", "LD A,(IX+#)|DD 7E +\n", "LD A,(IX+100)\n",
               prints("DD 7E")),
  };
}

// ">" places a word high byte first and "<" low byte first, whatever the
// run's byte order, for literals, labels and expressions alike; a skipped
// character without the declaration.
std::vector<E2ECase> fixed_order_word_cases() {
  const std::string words = declared + "PUSH $|ED 8A >\nDWL $|<\nJP $|C3 $\n";
  return {
      assemble("high_first_word_in_a_little_endian_run", words, "PUSH $1234\nJP $1234\n",
               prints("ED 8A 12 34 C3 34 12")),
      assemble("high_first_word_in_a_big_endian_run", words, "PUSH $1234\nDWL $1234\nJP $1234\n",
               prints("ED 8A 12 34 34 12 C3 12 34"), {}, {"-b"}),
      assemble("high_first_word_of_a_forward_label", words, "PUSH @L\nDWL @L\n@L:\n", prints("ED 8A 01 06 06 01")),
      assemble("high_first_word_of_an_expression", words, "PUSH $(@L+$100)\n@L:\n", prints("ED 8A 02 04"),
               fails_showing("PUSH $(@L+$100)", "Illegal opcode")),
      assemble("high_first_word_under_strict", words, "PUSH $(@L+$FFFF)\n@L:\n",
               fails_showing("$(@L+$FFFF)", "Value out of range for a word field"),
               fails_showing("PUSH $(@L+$FFFF)", "Illegal opcode"), {"--strict"}),
      assemble("word_markers_without_the_declaration", "PUSH $|ED 8A >\nDWL $|< 00\n", "PUSH 1\nDWL 1\n",
               prints("ED 8A 00")),
  };
}

// "&" places 24 bits, low byte first (high byte first in a big-endian run),
// and takes literals of its whole range; every other field keeps the
// literal range it has. The compact build keeps 16-bit values: a literal of
// the word's range, 0xFF above a negative one, 0 above a label.
std::vector<E2ECase> long_field_cases() {
  const std::string longs = declared + "LD HL,$|21 &\nLDW HL,$|22 $\nJP $|C3 &\n";
  const Expected too_long_in_compact = fails("Numeric literal too long");
  return {
      assemble("long_field_of_literals", longs, "LD HL,$123456\nLD HL,16777215\nLD HL,-8388608\n",
               prints("21 56 34 12 21 FF FF FF 21 00 00 80"), too_long_in_compact),
      assemble("long_field_of_word_literals", longs, "LD HL,$8000\nLD HL,-5\nLD HL,$FFFF\n",
               prints("21 00 80 00 21 FB FF FF 21 FF FF 00")),
      assemble("long_field_in_a_big_endian_run", longs, "LD HL,$1234\nJP @L\n@L:\n", prints("21 00 12 34 C3 00 01 08"),
               {}, {"-b"}),
      assemble("long_field_of_a_forward_label", longs, "JP @L\n@L:\n", prints("C3 04 01 00")),
      assemble("long_field_of_a_label_above_32767", longs, "ORG $8000\n@L: JP @L\n", prints("C3 00 80 00")),
      assemble("long_field_of_an_expression", longs, "JP $(@L*$100)\n@L:\n", prints("C3 00 04 01"),
               fails_showing("JP $(@L*$100)", "Illegal opcode")),
      assemble("long_field_of_a_wide_literal_in_the_extended_dialect", longs,
               "LD HL,$123456\nLD HL,-$800000\nJP @L+$100\n@L:\n", prints("21 56 34 12 21 00 00 80 C3 0C 02 00"),
               Expected{"", "<stdin>:1:7: error: Numeric literal too long\nLD HL,$123456\n      ^~~~~~~\n", 1},
               {"--extended"}),
      assemble("long_field_literal_too_long", longs, "LD HL,$1000000\n",
               fails_showing("$1000000", "Numeric literal too long"), too_long_in_compact),
      assemble("word_field_keeps_the_literal_range", longs, "LDW HL,$10000\n",
               fails_showing("$10000", "Numeric literal too long"), too_long_in_compact),
      assemble("long_field_under_strict", longs, "JP $(@L*$4000*$400)\n@L:\n",
               fails_showing("$(@L*$4000*$400)", "Value out of range for a 24-bit field"),
               fails_showing("JP $(@L*$4000*$400)", "Illegal opcode"), {"--strict"}),
      assemble("ampersand_without_the_declaration", "LD HL,$|21 &\n", "LD HL,$1234\n", prints("21")),
  };
}

// The pattern marker "&" takes only an operand too wide for a word and
// scores 1, so a 24-bit form beside a word form and a byte form gets the
// values the others cannot hold; a form with "$" in the pattern and "&" in
// the template takes every operand. Without the declaration "&" is an
// ordinary character of the pattern.
std::vector<E2ECase> long_marker_cases() {
  const std::string forms = declared + "LDA #|A5 #\nLDA $|AD $\nLDA &|AF &\nJML $|5C &\nJMP &|DC &\n";
  const std::string lines = "LDA $12\nLDA $1234\nLDA $123456\nLDA @L\n@L: JML @L\nLDA -40000\nLDA 65536\n";
  const std::string bytes = "A5 12 AD 34 12 AF 56 34 12 AD 0C 01 5C 0C 01 00 AF C0 63 FF AF 00 00 01";
  return {
      assemble("long_marker_picks_the_form", forms, lines, prints(bytes), fails("Numeric literal too long")),
      assemble("long_marker_picks_the_form_in_the_extended_dialect", forms, lines, prints(bytes),
               Expected{"", "<stdin>:3:5: error: Numeric literal too long\nLDA $123456\n    ^~~~~~~\n", 1},
               {"--extended"}),
      assemble("long_marker_takes_no_word_value", forms, "JMP 5\n", fails_showing("JMP 5", "Illegal opcode")),
      assemble("ampersand_in_an_undeclared_pattern", "LDA &|AF\n", "LDA &\n", prints("AF")),
  };
}

// The shipped Z80 table places its displacements with "+": a default run
// warns where it used to cut silently; the compact build's "#" takes
// -128..127 only, so a wider displacement matches no entry there.
std::vector<E2ECase> shipped_z80_cases() {
  auto z80 = [](std::string name, std::string source, std::vector<std::string> args, Expected full,
                bool compact_matches) {
    E2ECase test_case;
    test_case.name = std::move(name);
    test_case.args = std::move(args);
    test_case.args.insert(test_case.args.end(), {"-f", std::string(TOLVAR_SOURCE_DIR) + "/tables/z80.dat"});
    test_case.stdin_bytes = source;
    test_case.expected = std::move(full);
    source.pop_back();
    if (!compact_matches) test_case.compact = fails_showing(source, "Illegal opcode");
    return test_case;
  };
  return {
      z80("shipped_z80_displacement_too_large_warns", "LD A,(IX+200)\n", {},
          Expected{image("DD 7E C8"), "Line: |200|\nWarning: Value out of range for a signed byte field\n", 0},
          false),
      z80("shipped_z80_displacement_too_small_under_strict", "LD (IY-129),A\n", {"--strict"},
          fails_showing("-129", "Value out of range for a signed byte field"), false),
      z80("shipped_z80_negative_after_plus", "LD A,(IX+-128)\n", {}, prints("DD 7E 80"), true),
  };
}

// The shipped eZ80 tables: ADL mode's 24-bit addresses and immediates, the
// .LIL forms of Z80 mode; the compact build keeps 16-bit values.
std::vector<E2ECase> shipped_ez80_cases() {
  auto ez80 = [](std::string name, std::vector<std::string> tables, std::string source, Expected full,
                 std::optional<Expected> compact) {
    E2ECase test_case;
    test_case.name = std::move(name);
    for (const std::string& table : tables) {
      test_case.args.insert(test_case.args.end(), {"-f", std::string(TOLVAR_SOURCE_DIR) + "/tables/" + table});
    }
    test_case.stdin_bytes = std::move(source);
    test_case.expected = std::move(full);
    test_case.compact = std::move(compact);
    return test_case;
  };
  return {
      ez80("shipped_ez80_adl_long_immediate", {"ez80-adl.dat"}, "LD HL,$123456\n", prints("21 56 34 12"),
           fails("Numeric literal too long")),
      ez80("shipped_ez80_adl_label_and_short_form", {"ez80-adl.dat"}, "JP @L\n@L: LD.SIS HL,$1234\n",
           prints("C3 04 01 00 40 21 34 12"), std::nullopt),
      ez80("shipped_ez80_long_form_in_z80_mode", {"z80.dat", "ez80.dat"}, "LD.LIL HL,$8000\nLEA BC,IX-2\n",
           prints("5B 21 00 80 00 ED 02 FE"), std::nullopt),
  };
}

class DeclaredDataFile : public testing::TestWithParam<E2ECase> {};

TEST_P(DeclaredDataFile, RunsAsExpected) {
  E2ECase test_case = GetParam();
  // The byte order is an option read left to right: a flag after -f wins.
  if (test_case.name == "option_after_the_file_wins") test_case.args.push_back("--little-endian");
  if (test_case.name == "toggle_after_the_file") test_case.args.push_back("-b");
  check_case_on_both(test_case);
}

INSTANTIATE_TEST_SUITE_P(SkipMarker, DeclaredDataFile, testing::ValuesIn(skip_marker_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(ByteOrder, DeclaredDataFile, testing::ValuesIn(byte_order_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(SignedByte, DeclaredDataFile, testing::ValuesIn(signed_byte_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(FixedOrderWord, DeclaredDataFile, testing::ValuesIn(fixed_order_word_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(LongField, DeclaredDataFile, testing::ValuesIn(long_field_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(LongMarker, DeclaredDataFile, testing::ValuesIn(long_marker_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(ShippedEz80, DeclaredDataFile, testing::ValuesIn(shipped_ez80_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(ShippedZ80, DeclaredDataFile, testing::ValuesIn(shipped_z80_cases()), CaseName());

}  // namespace
}  // namespace tolvar::e2e
