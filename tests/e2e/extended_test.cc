// The extended dialect (--extended) end to end, on both executables: tabs,
// EQU, names known when a line is matched, "<X" and ">X", the data
// directives and strings, INCLUDE, and where reports point. Each feature's
// table holds a classic row where the dialect changes the result.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

using namespace std::string_literals;

E2ECase extended(std::string name, std::string source, Expected expected, std::optional<Expected> compact = {},
                 std::vector<std::string> more_args = {}) {
  more_args.insert(more_args.begin(), "--no-gnu-errors");
  more_args.insert(more_args.begin(), "--extended");
  return assemble(std::move(name), made_up_dat, std::move(source), std::move(expected), std::move(compact),
                  std::move(more_args));
}

E2ECase classic(std::string name, std::string source, Expected expected) {
  return assemble(std::move(name), made_up_dat, std::move(source), std::move(expected));
}

// A gnu-form error: the place, the line as read and the caret line.
Expected gnu_error(std::string_view where, std::string_view message, std::string_view line, std::string_view caret) {
  return {"", std::string(where) + ": error: " + std::string(message) + "\n" + std::string(line) + "\n" +
                  std::string(caret) + "\n",
          1};
}

std::vector<E2ECase> tab_cases() {
  return {
      extended("tab_is_white_space", "\tLOAD\t5\t\n@L:\tHALT\n", prints("1C 05 FF")),
      classic("tab_is_ordinary_without_extended", "\tLOAD\t5\n", fails_showing("\tLOAD\t5", "Illegal opcode")),
      extended("tab_and_spaces_inside_a_string_are_kept", "DB \"a\t  b\"\n", prints("61 09 20 20 62")),
      // A tab is left only inside a string: the gnu form gives no hint about tabs.
      extended("tab_in_a_string_gives_no_tab_hint", "X \"a\tb\"\n",
               gnu_error("<stdin>:1:1", "Illegal opcode", "X \"a    b\"", "^~~~~~~~~~"), {}, {"--gnu-errors"}),
      extended("no_extended_undoes_extended", "\tLOAD 5\n", fails_showing("\tLOAD 5", "Illegal opcode"), {},
               {"--no-extended"}),
  };
}

std::vector<E2ECase> equ_cases() {
  return {
      extended("equ_literal_picks_the_byte_form", "@N: EQU 5\nLOAD @N\n", prints("1C 05")),
      extended("equ_from_an_earlier_name", "@A: EQU $1234\n@B: EQU @A\nLOAD @B\n", prints("2C 34 12")),
      extended("equ_takes_no_position", "NOP\n@A: EQU 1\n@B: NOP\nDW @A,@B\n", prints("00 00 01 00 01 01")),
      extended("equ_of_low_and_high_bytes", "@A: EQU >$1234\n@B: EQU <@A\nLOAD @A\nLOAD @B\n", prints("1C 12 1C 12")),
      extended("equ_expression", "@A: EQU 3\n@B: EQU $(@A*2+1)\nLOAD @B\n", prints("1C 07"),
               fails("Numeric literal too long")),
      extended("equ_of_a_later_name_is_an_error", "@A: EQU @B\n@B: NOP\n",
               fails_showing("@B", "Name not defined on an earlier line")),
      extended("equ_expression_of_a_later_name_is_an_error", "@A: EQU $(@B+1)\n@B: NOP\n",
               fails_showing("@B", "Unknown label in constant expression"), fails("Numeric literal too long")),
      extended("equ_redefinition", "@A: NOP\n@A: EQU 5\n", fails_showing("@A", "Redefinition of label"),
               fails("Redefinition of label")),
      extended("equ_without_a_value", "@A: EQU\n", fails_showing("EQU", "Missing operand")),
      extended("equ_with_a_bad_literal", "@A: EQU 5X\n", fails_showing("5X", "Numeric literal too long"),
               fails("Numeric literal too long")),
      classic("equ_without_extended_is_an_instruction", "@A: EQU 5\n", fails_showing("EQU 5", "Illegal opcode")),
  };
}

std::vector<E2ECase> known_name_cases() {
  return {
      extended("earlier_label_picks_the_byte_form", "ORG 0\n@Z: NOP\nLOAD @Z\n", prints("00 1C 00")),
      classic("earlier_label_takes_the_word_form_without_extended", "ORG 0\n@Z: NOP\nLOAD @Z\n",
              prints("00 2C 00 00")),
      extended("later_label_keeps_the_word_form", "LOAD @Z\nORG 0\n@Z: NOP\n", prints("2C 03 00 00")),
      extended("own_label_is_no_earlier_name", "ORG 0\n@Z: LOAD @Z\n", prints("2C 00 00")),
      extended("known_value_too_big_for_a_byte", "@Z: NOP\nLOAD @Z\n", prints("00 2C 00 01")),
      extended("known_name_fills_a_byte_only_entry", "@N: EQU 7\nDB @N\n", prints("07")),
      extended("relative_field_stays_a_fix_up", "@L: NOP\nBACK @L\n", prints("00 4E FD")),
      extended("known_name_in_a_byte_only_template", "@N: EQU 9\nPUT @N\n", prints("09"), {}, {"-f", "p.dat"}),
  };
}

std::vector<E2ECase> byte_select_cases() {
  return {
      extended("low_and_high_of_a_literal", "LOAD <$1234\nLOAD >$1234\n", prints("1C 34 1C 12")),
      extended("low_and_high_of_an_earlier_label", "@L: NOP\nLOAD <@L\nLOAD >@L\n", prints("00 1C 00 1C 01")),
      extended("low_and_high_of_a_later_label", "LOAD <@L\nLOAD >@L\n@L: NOP\n", prints("1C 04 1C 01 00")),
      extended("high_byte_in_a_word_field", "DW >@L\n@L: NOP\n", prints("01 00 00")),
      extended("low_byte_of_an_expression", "LOAD <$(@L+$FF)\n@L: NOP\n", prints("1C 01 00"),
               fails_showing("LOAD <$(@L+$FF)", "Illegal opcode")),
      extended("low_byte_of_an_undefined_label", "LOAD <@NOPE\n", fails_showing("@NOPE", "No match for label")),
      extended("low_byte_of_a_24_character_name", padded("@", 23, 'N') + ": NOP\nLOAD <" + padded("@", 23, 'N') + "\n",
               prints("00 1C 00")),
      classic("low_byte_without_extended", "LOAD <5\n", fails_showing("LOAD <5", "Illegal opcode")),
  };
}

// "<" or ">" with nothing behind it is an error at its column wherever a
// value is taken, never the value 0.
std::vector<E2ECase> bare_select_cases() {
  const std::vector<std::string> gnu = {"--gnu-errors"};
  return {
      extended("bare_low_select_in_a_byte_field", "LOAD <\n", fails_showing("<", "Operand expected after <")),
      extended("bare_select_in_a_byte_field_gnu", "NOP\nLOAD <\n",
               gnu_error("<stdin>:2:6", "Operand expected after <", "LOAD <", "     ^"), {}, gnu),
      extended("bare_select_in_db", "DB 1,>\n", gnu_error("<stdin>:1:6", "Operand expected after >", "DB 1,>", "     ^"),
               {}, gnu),
      extended("bare_select_in_dw", "DW 1, <\n",
               gnu_error("<stdin>:1:7", "Operand expected after <", "DW 1, <", "      ^"), {}, gnu),
      extended("bare_select_in_a_relative_field", "JUMP >\n",
               gnu_error("<stdin>:1:6", "Operand expected after >", "JUMP >", "     ^"), {}, gnu),
      extended("bare_select_in_ds", "DS <\n", gnu_error("<stdin>:1:4", "Operand expected after <", "DS <", "   ^"), {},
               gnu),
      extended("bare_select_in_org", "ORG >\n", gnu_error("<stdin>:1:5", "Operand expected after >", "ORG >", "    ^"),
               {}, gnu),
      extended("bare_select_in_equ", "@X: EQU <\n",
               gnu_error("<stdin>:1:9", "Operand expected after <", "@X: EQU <", "        ^"), {}, gnu),
  };
}

std::vector<E2ECase> data_cases() {
  return {
      extended("db_many_items", "DB 1,2,3,$FF,-1,\"AB\",0\n", prints("01 02 03 FF FF 41 42 00")),
      extended("db_escapes", "DB \"\\\"\\\\\\n\\r\\t\\0\\x41\\x7f\"\n", prints("22 5C 0A 0D 09 00 41 7F")),
      extended("db_comment_delimiter_inside_a_string", "DB \"a//b\" // note\n", prints("61 2F 2F 62")),
      extended("db_comma_inside_a_string", "DB \"a,b\", 1\n", prints("61 2C 62 01")),
      extended("db_string_without_its_closing_quote", "DB \"abc\n", fails_showing("\"abc", "String without closing quote")),
      extended("db_unknown_escape", "DB \"\\q\"\n", fails_showing("\\q", "Unknown escape in string")),
      extended("db_short_hex_escape", "DB \"\\x4\"\n", fails_showing("\\x", "Unknown escape in string")),
      extended("db_later_label_is_a_fix_up", "DB @E,>@E\n@E: NOP\n", prints("02 01 00")),
      extended("db_value_cut_to_a_byte", "DB 300\n", prints("2C")),
      extended("db_value_too_big_is_an_error_when_strict", "DB 1,300\n",
               fails_showing("300", "Value out of range for a byte field"), {}, {"--strict"}),
      extended("db_fix_up_too_big_is_an_error_when_strict", "DB @E\n@E: NOP\n",
               fails_showing("@E", "Value out of range for a byte field"), {}, {"--strict"}),
      extended("db_bad_item", "DB 1 2\n", fails_showing("1 2", "Bad data item")),
      extended("db_empty_item", "DB 1,,2\n", fails_showing("1,,2", "Missing operand")),
      extended("db_text_after_a_string", "DB \"a\"b\n", fails_showing("\"a\"b", "Bad data item")),
      assemble("table_db_still_takes_its_lines", "DB #|AA #\n", "DB 5\nDB 5,6\n", prints("AA 05 05 06"), {},
               {"--extended"}),
      extended("dw_many_items", "DW 1,$1234,@E\n@E: NOP\n", prints("01 00 34 12 06 01 00")),
      extended("dw_big_endian", "DW 1,$1234\n", prints("00 01 12 34"), {}, {"-b"}),
      extended("dw_string_is_an_error", "DW \"ab\"\n", fails_showing("\"ab\"", "A string in DW")),
      extended("ds_reserves_bytes", "NOP\nDS 3\nHALT\n", prints("00 00 00 00 FF")),
      extended("ds_fills_bytes", "DS 2,$EE\nDS 0\nDS 0,1\n", prints("EE EE")),
      extended("ds_count_from_a_name", "@N: EQU 2\nDS @N,<$1234\n", prints("34 34")),
      extended("ds_negative_count", "DS -1\n", fails_showing("-1", "DS count is negative")),
      extended("ds_count_from_a_later_name", "DS @N\n@N: EQU 1\n",
               fails_showing("@N", "Name not defined on an earlier line")),
      extended("ds_three_items", "DS 1,2,3\n", fails_showing("DS 1,2,3", "DS takes a count and a fill byte")),
      extended("ds_past_the_image", "DS 40000\nDS 30000\n", fails("Program too large for memory"),
               fails_showing("40000", "DS count is negative")),
      extended("data_with_org_and_pad", "ORG $8000\nDB <@X,>@X\nPAD 4\n@X: DS 1,7\n", prints("04 80 00 00 07"),
               prints("04 80 00 00 07")),
      extended("data_placed_twice_when_strict", "DS 2,1\nBUILD 1\nDB 2\n", fails("Byte placed twice"), {},
               {"--strict"}),
      extended("data_after_build_back", "DS 4,1\nBUILD 1\nDB 2\nBUILD 4\n", prints("01 02 01 01")),
      extended("org_takes_a_known_name", "@BASE: EQU $200\nORG @BASE\n@L: DW @L\n", prints("00 02")),
      classic("data_without_extended_is_illegal", "DB 1,2\n", fails_showing("DB 1,2", "Illegal opcode")),
      classic("string_without_extended_keeps_the_comment_cut", "DB \"//\"\n", fails_showing("DB \"", "Illegal opcode")),
  };
}

// A case whose files are all given; the program comes on standard input
// unless an argument names it.
E2ECase with_files(std::string name, std::vector<CaseFile> files, std::string source, Expected expected,
                   std::vector<std::string> more_args = {}, std::optional<Expected> compact = {}) {
  E2ECase test_case = assemble(std::move(name), made_up_dat, std::move(source), std::move(expected),
                               std::move(compact), {"--extended", "--no-gnu-errors"});
  test_case.files.insert(test_case.files.end(), files.begin(), files.end());
  test_case.args.insert(test_case.args.end(), more_args.begin(), more_args.end());
  return test_case;
}

std::vector<CaseFile> nested_includes(int depth) {
  std::vector<CaseFile> files;
  for (int k = 1; k < depth; ++k) {
    // Appended piece by piece: "literal" + std::string trips a false -Wrestrict in g++ 12.
    std::string include = "INCLUDE \"d";
    include += std::to_string(k + 1);
    include += ".asm\"\n";
    files.push_back({"d" + std::to_string(k) + ".asm", include});
  }
  files.push_back({"d" + std::to_string(depth) + ".asm", "HALT\n"});
  return files;
}

std::vector<E2ECase> include_cases() {
  const CaseFile inc{"inc.asm", "LOAD 7\n@F: HALT\n"};
  return {
      with_files("include_assembles_the_file_there", {inc}, "NOP\nINCLUDE \"inc.asm\"\nDW @F\n",
                 prints("00 1C 07 FF 03 01")),
      with_files("include_after_a_label", {inc}, "@A: INCLUDE \"inc.asm\"\nDW @A\n", prints("1C 07 FF 00 01")),
      with_files("include_relative_to_the_including_file",
                 {{"sub/a.asm", "INCLUDE \"b.asm\"\nINCLUDE \"../inc.asm\"\n"}, {"sub/b.asm", "NOP\n"}, inc},
                 "INCLUDE \"sub/a.asm\"\n", prints("00 1C 07 FF")),
      with_files("include_relative_to_the_source_file", {{"src/main.asm", "INCLUDE \"part.asm\"\n"},
                                                          {"src/part.asm", "HALT\n"}},
                 "", prints("FF"), {"--source", "src/main.asm"}),
      with_files("include_sixteen_deep", nested_includes(16), "INCLUDE \"d1.asm\"\n", prints("FF")),
      with_files("include_seventeen_deep", nested_includes(17), "INCLUDE \"d1.asm\"\n",
                 fails_showing("\"d17.asm\"", "Includes nested more than 16 deep")),
      with_files("include_missing_file", {}, "INCLUDE \"nope.asm\"\n",
                 fails_showing("\"nope.asm\"", "Cannot open include file nope.asm")),
      with_files("include_a_directory", {{"dir", "", true}}, "INCLUDE \"dir\"\n",
                 fails_showing("\"dir\"", "Cannot open include file dir")),
      with_files("include_cycle", {{"a.asm", "INCLUDE \"b.asm\"\n"}, {"b.asm", "INCLUDE \"./a.asm\"\n"}},
                 "INCLUDE \"a.asm\"\n", fails_showing("\"./a.asm\"", "Include cycle: a.asm includes itself")),
      with_files("include_of_the_source_itself", {{"main.asm", "NOP\nINCLUDE \"main.asm\"\n"}}, "",
                 fails_showing("\"main.asm\"", "Include cycle: main.asm includes itself"), {"--source", "main.asm"}),
      with_files("include_without_quotes", {inc}, "INCLUDE inc.asm\n",
                 fails_showing("INCLUDE inc.asm", "INCLUDE needs a file name in quotes")),
      with_files("include_with_text_after_the_name", {inc}, "INCLUDE \"inc.asm\" X\n",
                 fails_showing("INCLUDE \"inc.asm\" X", "INCLUDE needs a file name in quotes")),
      with_files("include_error_in_the_included_file", {{"bad.asm", "NOP\nBAD\n"}}, "INCLUDE \"bad.asm\"\n",
                 fails_showing("BAD", "Illegal opcode")),
      // The gnu form names the included file and its own line.
      with_files("include_gnu_error_in_the_included_file", {{"sub/bad.asm", "NOP\n\tBAD  // why\n"}},
                 "NOP\nINCLUDE \"sub/bad.asm\"\n", gnu_error("sub/bad.asm:2:9", "Illegal opcode", "        BAD  // why", "        ^~~"),
                 {"--gnu-errors"}),
      with_files("include_gnu_fix_up_error_in_the_included_file", {{"far.asm", "HALT\n  LOAD <@NOPE\n"}},
                 "INCLUDE \"far.asm\"\nHALT\n",
                 gnu_error("far.asm:2:9", "No match for label", "  LOAD <@NOPE", "        ^~~~~"), {"--gnu-errors"}),
      with_files("include_gnu_missing_file", {}, "NOP\n  INCLUDE \"nope.asm\"\n",
                 gnu_error("<stdin>:2:11", "Cannot open include file nope.asm", "  INCLUDE \"nope.asm\"",
                           "          ^~~~~~~~~~"),
                 {"--gnu-errors"}),
      with_files("include_gnu_string_error_after_a_tab", {{"s.asm", "DB\t\"a  b\", \"c\n"}}, "INCLUDE \"s.asm\"\n",
                 gnu_error("s.asm:1:17", "String without closing quote", "DB      \"a  b\", \"c", "                ^~"),
                 {"--gnu-errors"}),
      with_files("include_strict_names_the_earlier_file", {{"one.asm", "DB 1\n"}},
                 "INCLUDE \"one.asm\"\nBUILD 0\nDB 2\n",
                 {"", "<stdin>:3:1: error: Byte placed twice\nDB 2\n^~~~\n<stdin>:3:1: note: offset 0 was placed by one.asm:1\n", 1},
                 {"--gnu-errors", "--strict"}),
      with_files("include_debug_piped", {{"bad.asm", "BAD\n"}}, "INCLUDE \"bad.asm\"\n",
                 fails_showing_piped("BAD", "Illegal opcode"), {"-d"}),
  };
}

// The screen lists the dialect's pair of options on one line, whatever
// other options it lists.
TEST(ExtendedScreen, HelpExtensionsListsTheDialect) {
  for (const char* executable : {full_binary(), compact_binary()}) {
    Invocation invocation;
    invocation.executable = executable;
    invocation.args = {"--help-extensions"};
    ProcessResult result = run_process(invocation);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("\n  --extended, --no-extended: the extended dialect: EQU, strings, DB/DW/DS, <X and "
                              ">X, INCLUDE, MACRO, IF, REPT, tabs as spaces\n"),
              std::string::npos)
        << result.out;
  }
}

// The listing names an included file before its lines, and the including
// file again after them; each file's lines keep their own numbers. A failed
// run lists the lines before the failing one of the included file.
TEST(ExtendedListing, NamesIncludedFiles) {
  const std::string source = "NOP\nINCLUDE \"sub/inc.asm\"\n@K: EQU 5\nDS 2,@K\n";
  const std::string head =
      "tolvar listing of <stdin>\n\n"
      "line  addr  offs  bytes                    source\n"
      "   1  0100  0000  00                       NOP\n"
      "   2  0101  0001                           INCLUDE \"sub/inc.asm\"\n"
      "file sub/inc.asm\n"
      "   1  0101  0001  1C 07                    LOAD 7\n";
  for (const char* executable : {full_binary(), compact_binary()}) {
    Invocation invocation;
    invocation.executable = executable;
    invocation.args = {"--extended", "--no-gnu-errors", "-f", data_name, "--listing", "p.lst"};
    invocation.files = {{data_name, made_up_dat}, {"sub/inc.asm", "LOAD 7\n@F:\tDB \"AB\",0\n"}};
    invocation.stdin_bytes = source;
    invocation.collect = {"p.lst"};
    ProcessResult result = run_process(invocation);
    EXPECT_EQ(result.out, "\n00 1C 07 41 42 00 05 05 \n");
    EXPECT_EQ(result.collected[0], head +
                                       "   2  0103  0003  41 42 00                 @F:     DB \"AB\",0\n"
                                       "file <stdin>\n"
                                       "   3  0106  0006                           @K: EQU 5\n"
                                       "   4  0106  0006  05 05                    DS 2,@K\n\n"
                                       "labels by name:\n  @F  $0103\n  @K  $0005\n\n"
                                       "labels by value:\n  @K  $0005\n  @F  $0103\n");
    invocation.files[1].contents = "LOAD 7\nBAD\n";
    result = run_process(invocation);
    EXPECT_EQ(result.err, "Line: |BAD|\nFatal error: Illegal opcode\n");
    EXPECT_EQ(result.collected[0], head +
                                       "\nsub/inc.asm:2:1: error: Illegal opcode\nBAD\n^~~\n\n"
                                       "The run failed: no image and no symbol file were written.\n");
  }
}

// Names holding control characters are shown escaped in the listing too:
// its heading and the row that names an included file.
TEST(ExtendedListing, EscapesControlCharactersInNames) {
  for (const char* executable : {full_binary(), compact_binary()}) {
    Invocation invocation;
    invocation.executable = executable;
    invocation.args = {"--extended", "-f", data_name, "--listing", "p.lst", "--source-name", "main\x1B]0;x\x07"};
    invocation.files = {{data_name, made_up_dat}, {"in\nc.asm", "NOP\n"}};
    invocation.stdin_bytes = "INCLUDE \"in\\nc.asm\"\n";
    invocation.collect = {"p.lst"};
    ProcessResult result = run_process(invocation);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.collected[0],
              "tolvar listing of main\\x1B]0;x\\x07\n\n"
              "line  addr  offs  bytes                    source\n"
              "   1  0100  0000                           INCLUDE \"in\\nc.asm\"\n"
              "file in\\nc.asm\n"
              "   1  0100  0000  00                       NOP\n");
  }
}

// --explain follows the dialect: its spaces, comments, "<X" and ">X", and
// the directives tried after every entry.
std::vector<E2ECase> explain_cases() {
  auto explain = [](std::string name, std::string line, std::string out, int status = 0) {
    E2ECase test_case;
    test_case.name = std::move(name);
    test_case.files = {{data_name, made_up_dat}};
    test_case.args = {"--extended", "-f", data_name, "--explain", std::move(line)};
    test_case.expected = {std::move(out), "", status};
    return test_case;
  };
  return {
      explain("explain_high_byte", "LOAD\t>$1234",
              "line 'LOAD >$1234' (from 'LOAD\\t>$1234')\n"
              "  matches, in search order:\n"
              "    t.dat:4 'LOAD $' score 3: candidate 1\n"
              "    t.dat:3 'LOAD #' score 2: candidate 2, the lower score: chosen\n"
              "  chosen: t.dat:3 'LOAD #|1C #'\n"
              "  operands: 1 '>$1234' (column 6)\n"
              "  template '1C #':\n"
              "    '1C' places 1C\n"
              "    '#' takes operand 1 '>$1234' and places 12\n"
              "  bytes: 1C 12\n"),
      explain("explain_data_directive", "DB \"a//b\",1 // x",
              "line 'DB \"a//b\",1' (from 'DB \"a//b\",1 // x')\n"
              "  no entry matches: DB is a directive of the extended dialect, tried after every entry\n"),
      explain("explain_equ", "@K: EQU 5",
              "line '@K: EQU 5'\n  defines the label '@K'; the instruction is 'EQU 5'\n"
              "  EQU of the extended dialect: the label takes the value, and the line places nothing\n"),
  };
}

class Extended : public testing::TestWithParam<E2ECase> {};

TEST_P(Extended, RunsAsExpected) {
  E2ECase test_case = GetParam();
  // A byte-only template for the known-name case.
  if (test_case.name == "known_name_in_a_byte_only_template") test_case.files.push_back({"p.dat", "PUT $|#\n"});
  check_case_on_both(test_case);
}

INSTANTIATE_TEST_SUITE_P(Tabs, Extended, testing::ValuesIn(tab_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Equ, Extended, testing::ValuesIn(equ_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(KnownNames, Extended, testing::ValuesIn(known_name_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(ByteSelect, Extended, testing::ValuesIn(byte_select_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(BareSelect, Extended, testing::ValuesIn(bare_select_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Data, Extended, testing::ValuesIn(data_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Include, Extended, testing::ValuesIn(include_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Explain, Extended, testing::ValuesIn(explain_cases()), CaseName());

}  // namespace
}  // namespace tolvar::e2e
