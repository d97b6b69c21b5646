// Errors in the gnu form (--gnu-errors): every fatal error of a run at its
// file, line and column, with the line as it was read and a caret under the
// offending text, and the hints that follow some of them. The faulty line
// is never the first, and errors found after the pass point at the operand
// that caused them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

// The made-up processor, an entry whose template wants two operands, and
// one whose immediate operand is marked "=".
const std::string gnu_dat = std::string(made_up_dat) + "PAIR #|5E # ^\nPUT =#|6E #\n";

// The program in prog.asm, read with --source, reported in the gnu form.
E2ECase gnu_case(std::string name, std::string source, std::string err, std::optional<std::string> compact_err = {},
                 std::vector<std::string> more_args = {}) {
  E2ECase c;
  c.name = std::move(name);
  c.files = {{"t.dat", gnu_dat}, {"prog.asm", std::move(source)}};
  c.args = {"-f", "t.dat", "--gnu-errors", "--source", "prog.asm"};
  c.args.insert(c.args.end(), more_args.begin(), more_args.end());
  c.expected = Expected{"", std::move(err), 1};
  if (compact_err) c.compact = Expected{"", *compact_err, 1};
  return c;
}

std::vector<E2ECase> errors_in_the_pass() {
  const std::string line_80 = "DB 1" + std::string(76, '0');
  return {
      // 'LOAD #' differs after the label too: no entry is said to match.
      gnu_case("illegal_opcode_without_byte_hint", "NOP\n  LOAD  @X, 1 // c\n",
               "prog.asm:2:3: error: Illegal opcode\n"
               "  LOAD  @X, 1 // c\n"
               "  ^~~~~~~~~~~\n"),
      gnu_case("illegal_opcode_with_byte_hint", "NOP\n  PAIR  @X // c\n",
               "prog.asm:2:3: error: Illegal opcode\n"
               "  PAIR  @X // c\n"
               "  ^~~~~~~~\n"
               "prog.asm:2:3: note: 'PAIR #' (t.dat:10) would match, but @X is a label, which a byte operand never "
               "takes\n"),
      gnu_case("value_does_not_fit_a_byte", "NOP\nDB 300\n",
               "prog.asm:2:1: error: Illegal opcode\nDB 300\n^~~~~~\n"
               "prog.asm:2:1: note: 'DB #' (t.dat:7) would match, but 300 does not fit a byte\n"),
      gnu_case("tab_is_no_white_space", "NOP\n@L:\tLOAD 5\n",
               "prog.asm:2:4: error: Illegal opcode\n@L:     LOAD 5\n   ^~~~~~~~~~~\n"
               "prog.asm:2:4: note: the line holds a tab, which is not white space to the patterns: write spaces\n"),
      gnu_case("line_too_long_points_past_the_limit", "NOP\n" + line_80 + "\n",
               "prog.asm:2:80: error: Length of input line too long\n" + line_80 + "\n" + std::string(79, ' ') +
                   "^\n"),
      gnu_case("label_without_colon", "NOP\n@LABEL NOP\n",
               "prog.asm:2:1: error: Label without terminating :\n@LABEL NOP\n^~~~~~~~~~\n"),
      gnu_case("label_too_long", "NOP\n@ABCDEFGHIJKLMNOPQRSTUVWXY: NOP\n",
               "prog.asm:2:1: error: Label too long\n@ABCDEFGHIJKLMNOPQRSTUVWXY: NOP\n^~~~~~~~~~~~~~~~~~~~~~~~~~\n"),
      // The compact build shows no text by default, but the place is known.
      gnu_case("redefinition_of_label", "NOP\n@A: NOP\n  @A: NOP\n",
               "prog.asm:3:3: error: Redefinition of label\n  @A: NOP\n  ^~\n"
               "prog.asm:2:1: note: '@A' was first defined here\n@A: NOP\n^~\n"),
      gnu_case("numeric_literal_too_long", "NOP\nLOAD 70000\n",
               "prog.asm:2:6: error: Numeric literal too long\nLOAD 70000\n     ^~~~~\n"),
      gnu_case("missing_operand", "NOP\nPAIR 5\n", "prog.asm:2:1: error: Missing operand\nPAIR 5\n^~~~~~\n"),
      gnu_case("operand_too_long", "NOP\nLOAD @ABCDEFGHIJKLMNOPQRSTUVWXYZ\n",
               "prog.asm:2:6: error: Operand too long\nLOAD @ABCDEFGHIJKLMNOPQRSTUVWXYZ\n     ^~~~~~~~~~~~~~~~~~~~~~~~~~~\n"),
      gnu_case("short_jump_to_a_literal", "NOP\nBACK 1000\n",
               "prog.asm:2:6: error: Short jump over more than 128 bytes\nBACK 1000\n     ^~~~\n"),
      gnu_case("pad_operand_zero", "NOP\nPAD 0\n", "prog.asm:2:1: error: PAD operand is zero\nPAD 0\n^~~~~\n"),
      gnu_case("program_too_large", "NOP\nBUILD 60000\n",
               "prog.asm:2:1: error: Program too large for memory\nBUILD 60000\n^~~~~~~~~~~\n",
               "prog.asm:2:1: error: Position before start of memory\nBUILD 60000\n^~~~~~~~~~~\n"),
      gnu_case("position_before_start", "NOP\nBUILD -1\n",
               "prog.asm:2:1: error: Position before start of memory\nBUILD -1\n^~~~~~~~\n"),
      gnu_case("crlf_line_shown_without_its_return", "NOP\r\nLOAD\r\nNOP\r\n",
               "prog.asm:2:1: error: Illegal opcode\nLOAD\n^~~~\n"),
      gnu_case("error_on_a_last_line_without_newline", "NOP\nNOP\nFOO",
               "prog.asm:3:1: error: Illegal opcode\nFOO\n^~~\n"),
      gnu_case("source_name_names_the_program", "NOP\nFOO\n", "editor.asm:2:1: error: Illegal opcode\nFOO\n^~~\n",
               std::nullopt, {"--source-name", "editor.asm"}),
  };
}

std::vector<E2ECase> errors_after_the_pass() {
  const std::string compact_illegal = "prog.asm:3:1: error: Illegal opcode\n";
  const std::string full_build_note = "prog.asm:3:1: note: constant expressions $( ) need the full build, tolvar\n";
  return {
      gnu_case("short_jump_names_line_column_and_distance", "NOP\n   BACK @FAR // x\nBUILD 300\n@FAR:\n",
               "prog.asm:2:9: error: Short jump > 128 bytes (297 bytes)\n   BACK @FAR // x\n        ^~~~\n"),
      gnu_case("undefined_label_with_close_name", "NOP\n@LOOP: NOP\nJUMP @LOPO\n",
               "prog.asm:3:6: error: No match for label\nJUMP @LOPO\n     ^~~~~\n"
               "prog.asm:3:6: note: did you mean '@LOOP'?\n"),
      gnu_case("unknown_label_in_expression", "NOP\n@LOOP: NOP\nLOAD $(@LOOP+@LOOQ)\n",
               "prog.asm:3:14: error: Unknown label in constant expression\nLOAD $(@LOOP+@LOOQ)\n             ^~~~~\n"
               "prog.asm:3:14: note: did you mean '@LOOP'?\n",
               compact_illegal + "LOAD $(@LOOP+@LOOQ)\n^~~~~~~~~~~~~~~~~~~\n" + full_build_note),
      gnu_case("division_by_zero", "NOP\nNOP\nLOAD $(1/0)\n",
               "prog.asm:3:6: error: Division by zero in constant expression\nLOAD $(1/0)\n     ^~~~~~\n",
               compact_illegal + "LOAD $(1/0)\n^~~~~~~~~~~\n" + full_build_note),
      gnu_case("mismatched_expression", "NOP\nNOP\nLOAD $(1+2\n",
               "prog.asm:3:6: error: Mismatched constant expression\nLOAD $(1+2\n     ^~~~~\n",
               compact_illegal + "LOAD $(1+2\n^~~~~~~~~~\n" + full_build_note),
  };
}

// A note says what to write instead of a common slip, and only when the
// line so written is one the table takes: "JUMP LOOP" is a label without
// "@", "JUMP NOP" is not (NOP is a word of the table).
std::vector<E2ECase> slip_notes() {
  auto slip = [](std::string name, std::string line, std::string column, std::string note,
                 std::optional<std::string> compact_note = std::nullopt, std::vector<std::string> more_args = {}) {
    std::string head = "prog.asm:2:" + column + ": error: Illegal opcode\n" + line + "\n" +
                       std::string(std::stoul(column) - 1, ' ') + "^" + std::string(line.size() - std::stoul(column), '~') + "\n";
    auto noted = [&](const std::string& text) { return text.empty() ? head : head + "prog.asm:2:" + column + ": note: " + text + "\n"; };
    std::optional<std::string> compact;
    if (compact_note) compact = noted(*compact_note);
    return gnu_case(std::move(name), "@X: NOP\n" + line + "\n", noted(note), compact, std::move(more_args));
  };
  const std::string delimiter = "the comment delimiter is //; use -C ';'";
  return {
      slip("semicolon_comment", "LOAD 5 ; five", "1", delimiter),
      slip("semicolon_comment_alone", "; a comment", "1", delimiter),
      slip("semicolon_on_a_line_wrong_without_it", "FOO ; x", "1", ""),
      slip("hash_for_an_immediate", "LOAD #5", "1", "'#' marks no immediate operand in this table: write LOAD 5"),
      slip("hash_where_the_table_marks_with_equals", "PUT #5", "1",
           "this table marks an immediate operand with '=': write PUT =5"),
      slip("lower_case_mnemonic", "load 5", "1", "mnemonics and registers are written in capitals: write LOAD 5"),
      slip("lower_case_unknown_mnemonic", "fetch 5", "1", ""),
      slip("hex_with_h_suffix", "LOAD 0FFH", "1", "a hexadecimal number is written with $ and capital digits: write LOAD $FF"),
      slip("hex_with_0x", "JUMP 0x1F00", "1", "a hexadecimal number is written with $ and capital digits: write JUMP $1F00"),
      slip("hex_in_lower_case", "LOAD $ff", "1", "a hexadecimal number is written with $ and capital digits: write LOAD $FF"),
      slip("lower_case_and_hex_in_lower_case", "load $ff", "1",
           "mnemonics and registers are written in capitals: write LOAD $FF (a hexadecimal number is written with $ "
           "and capital digits)"),
      slip("character_literal", "LOAD 'A'", "1", "a character is written as its code: write LOAD 65"),
      slip("label_definition_without_at", "LOOP: NOP", "1", "a label starts with @: write @LOOP:"),
      slip("label_reference_without_at", "JUMP LOOP", "1", "a label is written with @: write JUMP @LOOP"),
      slip("word_of_the_table_is_no_label", "JUMP NOP", "1", ""),
      slip("equ_without_extended", "@N: EQU 5", "5", "EQU needs --extended"),
      slip("string_without_extended", "DB \"hi\"", "1", "a string in DB needs --extended"),
      slip("include_without_extended", "INCLUDE \"x.asm\"", "1", "INCLUDE needs --extended"),
      slip("unknown_line_under_extended", "EQUALS 5", "1", "", std::nullopt, {"--extended"}),
      // A word field takes the expression; a byte field takes no label at all.
      slip("label_arithmetic_in_a_word_field", "JUMP @X+1", "1",
           "arithmetic on a label is a constant expression: write $(@X+1)",
           "arithmetic on a label needs a constant expression $(@X+1), which only the full build, tolvar, has"),
      slip("label_arithmetic_in_a_byte_field", "DB @X+1", "1",
           "a byte operand never takes a label, not even in a constant expression $(@X+1)"),
      // A data item of the extended dialect that is no literal.
      gnu_case("hex_with_h_suffix_in_db", "NOP\nDB 1,0FFH\n",
               "prog.asm:2:6: error: Bad data item\nDB 1,0FFH\n     ^~~~\n"
               "prog.asm:2:6: note: a hexadecimal number is written with $ and capital digits: write $FF\n",
               std::nullopt, {"--extended"}),
      gnu_case("two_characters_in_db", "NOP\nDB 'AB'\n", "prog.asm:2:4: error: Bad data item\nDB 'AB'\n   ^~~~\n",
               std::nullopt, {"--extended"}),
      gnu_case("word_in_db", "NOP\nDB FOO BAR\n", "prog.asm:2:4: error: Bad data item\nDB FOO BAR\n   ^~~~~~~\n",
               std::nullopt, {"--extended"}),
  };
}

// Constant expressions are the full build's: in the compact build, EQU
// $(...) is a literal it cannot read, and the gnu form says why.
std::vector<E2ECase> expressions_need_the_full_build() {
  E2ECase c = gnu_case("equ_expression_in_the_compact_build", "@X: NOP\n@N: EQU $(@X-1)\nLOAD @N\n", "",
                       "prog.asm:2:9: error: Numeric literal too long\n@N: EQU $(@X-1)\n        ^~~~~~~\n"
                       "prog.asm:2:9: note: constant expressions $( ) need the full build, tolvar\n",
                       {"--extended"});
  c.expected = prints("00 1C FF");
  E2ECase classic = c;
  classic.name = "equ_expression_in_the_compact_build_classic_form";
  classic.args = {"--extended", "--no-gnu-errors", "-f", "t.dat", "--source", "prog.asm"};
  classic.compact = fails("Numeric literal too long");
  return {c, classic};
}

E2ECase file_case(std::string name, std::vector<CaseFile> files, std::vector<std::string> args, Expected expected) {
  return with_files(std::move(name), std::move(files), std::move(args), "", std::move(expected));
}

// Columns as gcc and editors count them: a tab advances to the next
// multiple of 8 plus one, a UTF-8 character takes one column (a wide one
// two). The shown line has its tabs expanded so that the caret lines up; a
// line wider than 200 columns is cut around the column, "..." where it is.
std::vector<E2ECase> columns() {
  const std::string tabs(30, '\t');
  const std::string long_line = "DB 1" + std::string(300, '0');
  return {
      gnu_case("tab_stops_of_eight", "NOP\n\tJUMP\t@NOPE\n",
               "prog.asm:2:17: error: No match for label\n        JUMP    @NOPE\n                ^~~~~\n", std::nullopt,
               {"--extended"}),
      gnu_case("utf8_character_one_column_wide_one_two", "NOP\n@\u00C9\u00C9: DB \"\u4E2D\u00E9\", @NOPE\n",
               "prog.asm:2:16: error: No match for label\n@\u00C9\u00C9: DB \"\u4E2D\u00E9\", @NOPE\n"
               "               ^~~~~\n",
               std::nullopt, {"--extended"}),
      gnu_case("wide_line_cut_before_the_column", "NOP\n" + tabs + "JUMP @NOPE\n",
               "prog.asm:2:246: error: No match for label\n..." + std::string(95, ' ') + "JUMP @NOPE\n" +
                   std::string(103, ' ') + "^~~~~\n",
               std::nullopt, {"--extended"}),
      gnu_case("wide_line_cut_after_the_window", "NOP\n" + long_line + "\n",
               "prog.asm:2:80: error: Length of input line too long\n" + long_line.substr(0, 200) + "...\n" +
                   std::string(79, ' ') + "^\n"),
  };
}

// A name holding control characters is shown with them escaped (and its
// backslashes doubled), in every form of report: shown raw, it would drive
// the terminal or forge a line of its own. Other names are shown as they are.
std::vector<E2ECase> escaped_names() {
  // The name as the INCLUDE string writes it, which is also how it is shown.
  const std::string forged = "\\x1B[2J\\x1B]0;pwned\\x07\\n/etc/passwd:1:1: error: fake";
  const CaseFile dat{"t.dat", gnu_dat};
  return {
      gnu_case("source_name_with_control_characters", "NOP\nFOO\n",
               "a\\x1B[2Jb\\\\c\\nd:2:1: error: Illegal opcode\nFOO\n^~~\n", std::nullopt,
               {"--source-name", "a\x1B[2Jb\\c\nd"}),
      gnu_case("include_name_with_control_characters", "NOP\nINCLUDE \"" + forged + "\"\n",
               "prog.asm:2:9: error: Cannot open include file " + forged + "\nINCLUDE \"" + forged + "\"\n" +
                   "        ^" + std::string(forged.size() + 1, '~') + "\n",
               std::nullopt, {"--extended"}),
      file_case("include_name_with_control_characters_classic", {dat, {"p.asm", "INCLUDE \"" + forged + "\"\n"}},
                {"--extended", "--no-gnu-errors", "-f", "t.dat", "--source", "p.asm"},
                fails_showing("\"" + forged + "\"", "Cannot open include file " + forged)),
      file_case("source_path_with_a_tab", {dat}, {"-f", "t.dat", "--source", "x\ty\\z.asm"},
                fails("Cannot open source file x\\ty\\\\z.asm")),
      file_case("source_path_with_a_backslash_as_it_is", {dat}, {"-f", "t.dat", "--source", "y\\z.asm"},
                fails("Cannot open source file y\\z.asm")),
      file_case("argument_with_control_characters", {}, {"-q\x1B[2J"},
                rejects_argument("Unrecognized argument: q\\x1B[2J")),
      file_case("data_file_name_with_an_escape_gnu", {}, {"--gnu-errors", "-f", "m\x1B.dat"},
                Expected{"", "m\\x1B.dat: error: Cannot locate data file\n", 1}),
  };
}

std::vector<E2ECase> file_errors() {
  const CaseFile dat{"t.dat", gnu_dat};
  return {
      file_case("data_file_not_found", {}, {"--gnu-errors", "-f", "missing.dat"},
                Expected{"", "missing.dat: error: Cannot locate data file\n", 1}),
      // With --search-tables a bare name is looked for in the installed tables too: the note says where.
      file_case("data_file_not_found_after_a_search", {}, {"--gnu-errors", "--search-tables", "-f", "missing.dat"},
                Expected{"",
                         "missing.dat: error: Cannot locate data file\n"
                         "tolvar: note: looked for it as missing.dat, " TOLVAR_TABLES_DIR "/missing.dat\n",
                         1}),
      file_case("source_not_found", {dat}, {"-f", "t.dat", "--source", "none.asm"},
                Expected{"", "Fatal error: Cannot open source file none.asm\n", 1}),
      file_case("source_not_found_gnu", {dat}, {"-f", "t.dat", "--gnu-errors", "--source", "none.asm"},
                Expected{"", "none.asm: error: Cannot open source file none.asm\n", 1}),
      file_case("source_is_a_directory", {dat, {"dir", "", true}}, {"-f", "t.dat", "--source", "dir"},
                Expected{"", "Fatal error: Cannot open source file dir\n", 1}),
      file_case("source_empty", {dat, {"empty.asm", ""}}, {"-f", "t.dat", "--source", "empty.asm"}, prints("")),
      file_case("source_read_instead_of_stdin", {dat, {"p.asm", "LOAD 5\n"}}, {"-f", "t.dat", "--source", "p.asm"},
                prints("1C 05")),
      file_case("source_value_missing", {dat}, {"-f", "t.dat", "--source"}, rejects_argument("Missing file name after --source")),
      file_case("source_name_value_missing", {dat}, {"--source-name"},
                rejects_argument("Missing name after --source-name")),
      // Left to right: a data file loaded before --gnu-errors fails in the default form.
      file_case("gnu_errors_after_the_failing_file", {}, {"-f", "missing.dat", "--gnu-errors"},
                fails("Cannot locate data file")),
      file_case("no_gnu_errors_clears", {}, {"--gnu-errors", "--no-gnu-errors", "-f", "missing.dat"},
                fails("Cannot locate data file")),
  };
}

// With -d the debugger script is still written on standard output.
std::vector<E2ECase> debug_piped() {
  E2ECase c = gnu_case("debug_script_kept", "NOP\nFOO\n", "prog.asm:2:1: error: Illegal opcode\nFOO\n^~~\n",
                       std::nullopt, {"-d"});
  c.expected.out = "a\nFOO\n\nu\nq\n";
  return {c};
}

class GnuErrors : public testing::TestWithParam<E2ECase> {};

TEST_P(GnuErrors, ReportsAsExpected) { check_case_on_both(GetParam()); }

// The extended dialect reports in the gnu form unless told otherwise;
// either option decides wherever it stands, and --no-extended brings the
// classic form back with the classic dialect.
std::vector<E2ECase> extended_default() {
  auto with_args = [](std::string name, std::vector<std::string> args, Expected expected) {
    E2ECase c;
    c.name = std::move(name);
    c.files = {{"t.dat", gnu_dat}, {"prog.asm", "NOP\nBAD\n"}};
    c.args = std::move(args);
    c.expected = std::move(expected);
    return c;
  };
  const Expected gnu{"", "prog.asm:2:1: error: Illegal opcode\nBAD\n^~~\n", 1};
  const Expected classic{"", "Line: |BAD|\nFatal error: Illegal opcode\n", 1};
  return {
      with_args("extended_reports_in_the_gnu_form", {"-f", "t.dat", "--extended", "--source", "prog.asm"}, gnu),
      with_args("no_gnu_errors_after_extended", {"-f", "t.dat", "--extended", "--no-gnu-errors", "--source", "prog.asm"},
                classic),
      with_args("no_gnu_errors_before_extended", {"--no-gnu-errors", "-f", "t.dat", "--extended", "--source", "prog.asm"},
                classic),
      with_args("no_extended_after_extended", {"-f", "t.dat", "--extended", "--no-extended", "--source", "prog.asm"},
                classic),
  };
}

INSTANTIATE_TEST_SUITE_P(InThePass, GnuErrors, testing::ValuesIn(errors_in_the_pass()), CaseName());
INSTANTIATE_TEST_SUITE_P(AfterThePass, GnuErrors, testing::ValuesIn(errors_after_the_pass()), CaseName());
INSTANTIATE_TEST_SUITE_P(SlipNotes, GnuErrors, testing::ValuesIn(slip_notes()), CaseName());
INSTANTIATE_TEST_SUITE_P(FullBuild, GnuErrors, testing::ValuesIn(expressions_need_the_full_build()), CaseName());
INSTANTIATE_TEST_SUITE_P(Columns, GnuErrors, testing::ValuesIn(columns()), CaseName());
INSTANTIATE_TEST_SUITE_P(EscapedNames, GnuErrors, testing::ValuesIn(escaped_names()), CaseName());
INSTANTIATE_TEST_SUITE_P(Files, GnuErrors, testing::ValuesIn(file_errors()), CaseName());
INSTANTIATE_TEST_SUITE_P(DebugPiped, GnuErrors, testing::ValuesIn(debug_piped()), CaseName());
INSTANTIATE_TEST_SUITE_P(ExtendedDefault, GnuErrors, testing::ValuesIn(extended_default()), CaseName());

}  // namespace
}  // namespace tolvar::e2e
