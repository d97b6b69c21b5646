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

// The made-up processor, and an entry whose template wants two operands.
const std::string gnu_dat = std::string(made_up_dat) + "PAIR #|5E # ^\n";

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
               "prog.asm:2:4: error: Illegal opcode\n@L:\tLOAD 5\n   ^~~~~~~\n"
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
               "prog.asm:3:3: error: Redefinition of label\n  @A: NOP\n  ^~\n"),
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
  return {
      gnu_case("short_jump_names_line_column_and_distance", "NOP\n   BACK @FAR // x\nBUILD 300\n@FAR:\n",
               "prog.asm:2:9: error: Short jump > 128 bytes (297 bytes)\n   BACK @FAR // x\n        ^~~~\n"),
      gnu_case("undefined_label_with_close_name", "NOP\n@LOOP: NOP\nJUMP @LOPO\n",
               "prog.asm:3:6: error: No match for label\nJUMP @LOPO\n     ^~~~~\n"
               "prog.asm:3:6: note: did you mean '@LOOP'?\n"),
      gnu_case("unknown_label_in_expression", "NOP\n@LOOP: NOP\nLOAD $(@LOOP+@LOOQ)\n",
               "prog.asm:3:14: error: Unknown label in constant expression\nLOAD $(@LOOP+@LOOQ)\n             ^~~~~\n"
               "prog.asm:3:14: note: did you mean '@LOOP'?\n",
               compact_illegal + "LOAD $(@LOOP+@LOOQ)\n^~~~~~~~~~~~~~~~~~~\n"),
      gnu_case("division_by_zero", "NOP\nNOP\nLOAD $(1/0)\n",
               "prog.asm:3:6: error: Division by zero in constant expression\nLOAD $(1/0)\n     ^~~~~~\n",
               compact_illegal + "LOAD $(1/0)\n^~~~~~~~~~~\n"),
      gnu_case("mismatched_expression", "NOP\nNOP\nLOAD $(1+2\n",
               "prog.asm:3:6: error: Mismatched constant expression\nLOAD $(1+2\n     ^~~~~\n",
               compact_illegal + "LOAD $(1+2\n^~~~~~~~~~\n"),
  };
}

E2ECase file_case(std::string name, std::vector<CaseFile> files, std::vector<std::string> args, Expected expected) {
  return with_files(std::move(name), std::move(files), std::move(args), "", std::move(expected));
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

INSTANTIATE_TEST_SUITE_P(InThePass, GnuErrors, testing::ValuesIn(errors_in_the_pass()), CaseName());
INSTANTIATE_TEST_SUITE_P(AfterThePass, GnuErrors, testing::ValuesIn(errors_after_the_pass()), CaseName());
INSTANTIATE_TEST_SUITE_P(Files, GnuErrors, testing::ValuesIn(file_errors()), CaseName());
INSTANTIATE_TEST_SUITE_P(DebugPiped, GnuErrors, testing::ValuesIn(debug_piped()), CaseName());

}  // namespace
}  // namespace tolvar::e2e
