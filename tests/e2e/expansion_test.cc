// Macros, conditional assembly and repetition in the extended dialect, end
// to end on both executables: what each construct assembles to, every
// error at its file, line and column with a note for each expansion under
// way (gnu form) and in the classic form, the listing and symbol file of
// expanded lines, INCLUDE inside a body, and the limits.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

// The program in prog.asm beside the made-up table, in the extended
// dialect, plus `more_args`.
E2ECase program(std::string name, std::string source, Expected expected, std::optional<Expected> compact = {},
                std::vector<std::string> more_args = {}, std::vector<CaseFile> more_files = {}) {
  // Leaving compact empty makes check_case_on_both hold both builds to `expected`; a row passes a
  // second result only where the compact build answers differently, as with $( ) expressions.
  E2ECase c;
  c.name = std::move(name);
  // The names must agree with the arguments below, which refer to t.dat and prog.asm relative to
  // the case's own working directory.
  c.files = {{"t.dat", made_up_dat}, {"prog.asm", std::move(source)}};
  c.files.insert(c.files.end(), more_files.begin(), more_files.end());
  c.args = {"-f", "t.dat", "--extended", "--source", "prog.asm"};
  // Extra arguments go last so that they can take back an earlier one: the row with --no-extended
  // relies on standing after --extended, and then MACRO is read as an illegal opcode.
  c.args.insert(c.args.end(), more_args.begin(), more_args.end());
  c.expected = std::move(expected);
  c.compact = std::move(compact);
  return c;
}

// A failure in the gnu form: standard error as given.
Expected gnu(std::string err) { return Expected{"", std::move(err), 1}; }

// Rows on defining and calling macros. The expected bytes follow the made-up table: LOAD with a
// small operand gives 1C and one byte, LOAD $1234 gives 2C 34 12 with the low byte first, NOP
// gives 00 and HALT gives FF.
std::vector<E2ECase> macro_cases() {
  // Some results need working out. In the default-argument row, `M 4,` passes an empty second
  // argument, which takes the default 7 just as a missing one does. In the label row, NOP stands
  // at $0100, so @L before the call is $0101, and DW writes 01 01 after the HALT. In the
  // local-label row, FE is -2, the distance from the end of the two-byte BACK to its own start;
  // both expansions give 4E FE, so each jumps to its own @.L.
  return {
      program("macro_expands_its_arguments", "MACRO TWICE X\nLOAD \\X\nLOAD \\X\nENDM\nTWICE 5\n",
              prints("1C 05 1C 05")),
      program("macro_call_regardless_of_case", "MACRO Twice X\nLOAD \\X\nENDM\ntwice 5\nTWICE 6\n",
              prints("1C 05 1C 06")),
      program("parameter_names_keep_their_case", "MACRO M p, P\nDB \\p\nDB \\P\nENDM\nM 1, 2\n", prints("01 02")),
      program("missing_argument_takes_the_default", "MACRO M A, B=7\nDB \\A\nDB \\B\nENDM\nM 1\nM 2,3\nM 4,\n",
              prints("01 07 02 03 04 07")),
      program("missing_argument_without_default_is_empty", "MACRO M A, B\nDB \\A \\B\nENDM\nM 1\n", prints("01")),
      program("arguments_split_outside_strings_and_parentheses",
              "MACRO M A, B\nDB \\A\nENDM\nM \"x,y\", (1,2)\n", prints("78 2C 79")),
      program("argument_text_goes_in_without_parentheses", "MACRO M A\nLOAD \\A\nENDM\nM $1234\n",
              prints("2C 34 12")),
      program("label_on_a_call_takes_the_position_before", "NOP\nMACRO M\nHALT\nENDM\n@L: M\nDW @L\n",
              prints("00 FF 01 01")),
      program("macro_calls_another", "MACRO IN X\nDB \\X\nENDM\nMACRO OUT X\nIN \\X\nIN 9\nENDM\nOUT 3\n",
              prints("03 09")),
      program("exitm_ends_the_expansion", "MACRO M X\nDB 1\nIF \\X\nEXITM\nENDIF\nDB 2\nENDM\nM 1\nM 0\n",
              prints("01 01 02")),
      program("local_labels_are_new_in_each_expansion", "MACRO WAIT\n@.L: BACK @.L\nENDM\nWAIT\nWAIT\n",
              prints("4E FE 4E FE")),
      program("body_lines_may_hold_any_text", "MACRO M\nthis is never assembled\nENDM\nNOP\n", prints("00")),
      program("include_inside_a_body", "MACRO M\nINCLUDE \"inc.asm\"\nDB 2\nENDM\nM\nM\n", prints("01 02 01 02"), {},
              {}, {{"inc.asm", "DB 1\n"}}),
      program("macro_defined_in_an_included_file", "INCLUDE \"defs.asm\"\nTWO\n", prints("02"), {}, {},
              {{"defs.asm", "MACRO TWO\nDB 2\nENDM\n"}}),
      program("macro_without_extended_is_an_illegal_opcode", "MACRO M\n", fails_showing("MACRO M", "Illegal opcode"),
              {}, {"--no-extended", "--no-gnu-errors"}),
  };
}

// Rows on choosing branches. Conditions are settled while lines are read, so a name counts only
// once an earlier line has defined it: in the IFDEF row, @B is still undefined at both tests,
// although the last line defines it, which gives 03 but no 04.
std::vector<E2ECase> condition_cases() {
  // Lines not taken are still watched for nested IF and ENDIF, though a nested condition is not
  // evaluated: otherwise @NOWHERE would be an error, or the inner ENDIF would close the outer IF.
  // Other lines there have no effect, so a REPT without its ENDR and an INCLUDE of an absent file
  // pass unnoticed, and the following IFDEF M finds no macro and leaves the image empty.
  return {
      program("if_takes_the_first_true_branch",
              "IF 0\nDB 1\nELSEIF 0\nDB 2\nELSEIF 1\nDB 3\nELSEIF 1\nDB 4\nELSE\nDB 5\nENDIF\n", prints("03")),
      program("else_when_nothing_holds", "IF 0\nDB 1\nELSE\nDB 2\nENDIF\n", prints("02")),
      program("if_over_an_earlier_name", "@N: EQU 2\nIF @N\nDB 1\nENDIF\nif <@N\nDB 2\nendif\n", prints("01 02")),
      program("if_over_an_expression", "@N: EQU 2\nIF $(@N-2)\nDB 1\nELSE\nDB 2\nENDIF\n", prints("02"),
              gnu("prog.asm:2:4: error: Numeric literal too long\nIF $(@N-2)\n   ^~~~~~~\n"
                  "prog.asm:2:4: note: constant expressions $( ) need the full build, tolvar\n")),
      program("if_inside_lines_not_taken_is_not_evaluated", "IF 0\nIF @NOWHERE\nDB 1\nENDIF\nELSE\nDB 2\nENDIF\n",
              prints("02")),
      program("lines_not_taken_are_not_performed",
              "IF 0\nMACRO M\nENDM\nREPT 2\nINCLUDE \"none.asm\"\nbad line\nENDIF\nIFDEF M\nDB 1\nENDIF\n",
              Expected{image(""), "", 0}),
      program("ifdef_and_ifndef", "@A: NOP\nMACRO M\nENDM\nIFDEF @A\nDB 1\nENDIF\nIFDEF M\nDB 2\nENDIF\n"
                                  "IFNDEF @B\nDB 3\nENDIF\nIFDEF @B\nDB 4\nENDIF\n@B: NOP\n",
              prints("00 01 02 03 00")),
      program("if_in_a_body_at_each_expansion", "MACRO M X\nIF \\X\nDB 1\nELSE\nDB 0\nENDIF\nENDM\nM 1\nM 0\nM 1\n",
              prints("01 00 01")),
  };
}

std::vector<E2ECase> repetition_cases() {
  // In the nested row, the inner counter starts again in each outer round, so the pairs (@I, @J)
  // come out as 00 00, 00 01, 01 00, 01 01. The count may also come from a macro's parameter, as
  // FILL 3, 7 becomes REPT 3 around DB 7.
  return {
      program("rept_repeats_its_body", "REPT 3\nNOP\nHALT\nENDR\n", prints("00 FF 00 FF 00 FF")),
      program("rept_counter_counts_from_zero", "REPT 3, @I\nDB @I\nENDR\n", prints("00 01 02")),
      program("rept_nests", "REPT 2, @I\nREPT 2, @J\nDB @I\nDB @J\nENDR\nENDR\n",
              prints("00 00 00 01 01 00 01 01")),
      program("rept_zero_times", "REPT 0\nHALT\nENDR\nNOP\n", prints("00")),
      program("rept_count_from_a_name", "@N: EQU 2\nREPT @N\nNOP\nENDR\n", prints("00 00")),
      program("rept_holds_a_macro_call", "MACRO M X\nDB \\X\nENDM\nREPT 2, @I\nM @I\nENDR\n", prints("00 01")),
      program("macro_body_holds_a_rept", "MACRO FILL N, X\nREPT \\N\nDB \\X\nENDR\nENDM\nFILL 3, 7\n",
              prints("07 07 07")),
      program("counter_outside_the_body_is_an_ordinary_name", "@I: EQU 9\nREPT 1, @I\nDB @I\nENDR\nDB @I\n",
              prints("00 09")),
  };
}

// An error's gnu report: the place, the message, the line and its caret.
std::string at(std::string_view where, std::string_view message, std::string_view line, std::string_view caret) {
  // The caret line is passed whole, with its leading spaces, and nothing here checks it against
  // the column in `where`. Columns count from 1, so an error at column 7 needs six spaces before
  // the caret; tildes then cover the rest of the marked text.
  return std::string(where) + ": error: " + std::string(message) + "\n" + std::string(line) + "\n" +
         std::string(caret) + "\n";
}
std::string note(std::string_view where, std::string_view message, std::string_view line, std::string_view caret) {
  // Notes are appended to an error's report from the innermost expansion outwards, so the last
  // note stands at the line of the main program that began it all. The same form also serves to
  // point at a macro's first definition.
  return std::string(where) + ": note: " + std::string(message) + "\n" + std::string(line) + "\n" +
         std::string(caret) + "\n";
}

// Rows on errors in the gnu form. Each expects empty standard output, exit status 1 and the
// complete standard error, so a second error, a missing note or a caret one column off fails the
// row. No row gives a compact result, so both builds must word and place errors alike.
std::vector<E2ECase> error_cases() {
  // Places refer to the text as written in the source: an error in a body shows \X, not the
  // argument put in for it. Blocks must close within the same macro body or file that opened them.
  // An IF left open in a body is therefore reported at that IF even if the caller has an ENDIF
  // below, and an ENDIF in a body cannot close the caller's IF.
  return {
      program("error_in_a_body_points_at_the_parameter", "MACRO M X\n  LOAD (\\X)\nENDM\nNOP\n   M 1\n",
              gnu(at("prog.asm:2:3", "Illegal opcode", "  LOAD (\\X)", "  ^~~~~~~~~") +
                  note("prog.asm:5:4", "in expansion of macro 'M'", "   M 1", "   ^"))),
      // Found after the pass, at the last fix-up made: the second round's.
      program("error_after_the_pass_has_the_notes_of_its_expansions",
              "MACRO IN X\nLOAD \\X\nENDM\nMACRO OUT X\nREPT 2\nIN \\X\nENDR\nENDM\nOUT @NONE\nLOAD @END\n@END: NOP\n",
              gnu(at("prog.asm:2:6", "No match for label", "LOAD \\X", "     ^~") +
                  note("prog.asm:6:1", "in expansion of macro 'IN'", "IN \\X", "^~") +
                  note("prog.asm:5:1", "in REPT round 2 of 2", "REPT 2", "^~~~") +
                  note("prog.asm:9:1", "in expansion of macro 'OUT'", "OUT @NONE", "^~~"))),
      program("error_in_a_rept_round", "REPT 3, @I\nDB 1\nIF @I\nIF @NONE\nENDIF\nENDIF\nENDR\n",
              gnu(at("prog.asm:4:4", "Name not defined on an earlier line", "IF @NONE", "   ^~~~~") +
                  note("prog.asm:1:1", "in REPT round 2 of 3", "REPT 3, @I", "^~~~"))),
      program("unclosed_macro", "NOP\nMACRO M\nNOP\n",
              gnu(at("prog.asm:2:1", "MACRO without ENDM", "MACRO M", "^~~~~"))),
      program("unclosed_if", "NOP\n  if 1\nNOP\n", gnu(at("prog.asm:2:3", "IF without ENDIF", "  if 1", "  ^~"))),
      program("unclosed_rept", "REPT 2\nNOP\n", gnu(at("prog.asm:1:1", "REPT without ENDR", "REPT 2", "^~~~"))),
      program("unclosed_if_inside_an_expansion", "MACRO M\nIF 1\nENDM\nM\nENDIF\n",
              gnu(at("prog.asm:2:1", "IF without ENDIF", "IF 1", "^~") +
                  note("prog.asm:4:1", "in expansion of macro 'M'", "M", "^"))),
      program("unclosed_if_in_an_included_file", "INCLUDE \"inc.asm\"\nENDIF\n",
              gnu(at("inc.asm:1:1", "IF without ENDIF", "IF 1", "^~")), {}, {}, {{"inc.asm", "IF 1\n"}}),
      program("stray_endm", "NOP\nENDM\n", gnu(at("prog.asm:2:1", "ENDM without MACRO", "ENDM", "^~~~"))),
      program("stray_endr", "ENDR\n", gnu(at("prog.asm:1:1", "ENDR without REPT", "ENDR", "^~~~"))),
      program("stray_endif", "ENDIF\n", gnu(at("prog.asm:1:1", "ENDIF without IF", "ENDIF", "^~~~~"))),
      program("stray_else", "ELSE\n", gnu(at("prog.asm:1:1", "ELSE without IF", "ELSE", "^~~~"))),
      program("stray_elseif", "ELSEIF 1\n", gnu(at("prog.asm:1:1", "ELSEIF without IF", "ELSEIF 1", "^~~~~~"))),
      program("else_after_else", "IF 1\nELSE\nELSE\nENDIF\n",
              gnu(at("prog.asm:3:1", "ELSE after ELSE", "ELSE", "^~~~"))),
      program("elseif_after_else", "IF 1\nELSE\nELSEIF 1\nENDIF\n",
              gnu(at("prog.asm:3:1", "ELSEIF after ELSE", "ELSEIF 1", "^~~~~~"))),
      program("endif_closes_no_if_of_the_caller", "IF 1\nMACRO M\nENDIF\nENDM\nM\nENDIF\n",
              gnu(at("prog.asm:3:1", "ENDIF without IF", "ENDIF", "^~~~~") +
                  note("prog.asm:5:1", "in expansion of macro 'M'", "M", "^"))),
      program("macro_defined_twice", "MACRO M\nENDM\nNOP\nMACRO m\nENDM\n",
              gnu(at("prog.asm:4:7", "Redefinition of macro", "MACRO m", "      ^") +
                  note("prog.asm:1:7", "'M' was first defined here", "MACRO M", "      ^"))),
      program("macro_named_as_a_mnemonic", "MACRO load X\nENDM\n",
              gnu(at("prog.asm:1:7", "Macro name is a mnemonic", "MACRO load X", "      ^~~~"))),
      program("macro_named_as_a_directive", "MACRO Rept\nENDM\n",
              gnu(at("prog.asm:1:7", "Macro name is a directive", "MACRO Rept", "      ^~~~"))),
      program("macro_without_a_name", "MACRO\nENDM\n",
              gnu(at("prog.asm:1:1", "MACRO needs a name", "MACRO", "^~~~~"))),
      program("bad_macro_name", "MACRO 1X\nENDM\n", gnu(at("prog.asm:1:7", "Bad macro name", "MACRO 1X", "      ^~"))),
      program("macro_inside_a_definition", "MACRO A\nMACRO B\nENDM\n",
              gnu(at("prog.asm:2:1", "MACRO inside a macro definition", "MACRO B", "^~~~~"))),
      program("duplicate_parameter", "MACRO M X, Y, X\nENDM\n",
              gnu(at("prog.asm:1:15", "Duplicate parameter", "MACRO M X, Y, X", "              ^"))),
      program("bad_parameter_name", "MACRO M X, 2\nENDM\n",
              gnu(at("prog.asm:1:12", "Bad parameter name", "MACRO M X, 2", "           ^"))),
      program("reference_to_no_parameter", "MACRO M X\nDB \\X, \\Y\nENDM\n",
              gnu(at("prog.asm:2:8", "Unknown parameter", "DB \\X, \\Y", "       ^~"))),
      program("too_many_arguments", "MACRO M X\nENDM\nM 1, 2\n",
              gnu(at("prog.asm:3:6", "Too many arguments", "M 1, 2", "     ^"))),
      program("label_on_a_directive", "@L: IF 1\nENDIF\n",
              gnu(at("prog.asm:1:1", "Label before IF", "@L: IF 1", "^~~"))),
      program("operand_after_endif", "IF 1\nENDIF 2\n",
              gnu(at("prog.asm:2:7", "Unexpected operand", "ENDIF 2", "      ^"))),
      program("exitm_outside_a_macro", "REPT 1\nEXITM\nENDR\n",
              gnu(at("prog.asm:2:1", "EXITM outside a macro", "EXITM", "^~~~~") +
                  note("prog.asm:1:1", "in REPT round 1 of 1", "REPT 1", "^~~~"))),
      program("negative_rept_count", "REPT -1\nENDR\n",
              gnu(at("prog.asm:1:6", "Negative REPT count", "REPT -1", "     ^~"))),
      program("rept_count_of_a_later_name", "REPT @N\nENDR\n@N: EQU 1\n",
              gnu(at("prog.asm:1:6", "Name not defined on an earlier line", "REPT @N", "     ^~"))),
      program("rept_counter_not_a_name", "REPT 2, I\nENDR\n",
              gnu(at("prog.asm:1:9", "REPT counter must be a name", "REPT 2, I", "        ^"))),
      program("if_over_a_later_name", "IF @N\nENDIF\n@N: NOP\n",
              gnu(at("prog.asm:1:4", "Name not defined on an earlier line", "IF @N", "   ^~"))),
      program("ifdef_of_no_name", "IFDEF 5\nENDIF\n",
              gnu(at("prog.asm:1:7", "IFDEF needs a name", "IFDEF 5", "      ^"))),
      program("if_without_a_condition", "IF\nENDIF\n", gnu(at("prog.asm:1:1", "Missing operand", "IF", "^~"))),
  };
}

// One row in the classic form for each kind of error.
std::vector<E2ECase> classic_form_cases() {
  // Builds a row whose source must fail with --no-gnu-errors, on both builds alike. `shown` is the
  // piece of text the report is expected to display, which is sometimes the whole line and
  // sometimes just the offending word, such as -2 for a negative count.
  auto classic = [](std::string name, std::string source, std::string shown, std::string message) {
    return program(std::move(name), std::move(source), fails_showing(shown, message), {}, {"--no-gnu-errors"});
  };
  // Unlike the gnu form, the classic one shows a body line after its arguments have gone in: LOAD
  // (\X) called with 1 appears as LOAD (1). Several sources also leave a block open, which checks
  // precedence: REPT @N without ENDR must report the undefined name, because the count is
  // evaluated at the REPT, before the end of the input is reached. Likewise `@L: ENDIF` must
  // complain of the label, not of the missing IF.
  return {
      classic("classic_error_in_a_body_shows_the_expanded_text", "MACRO M X\nLOAD (\\X)\nENDM\nM 1\n",
              "LOAD (1)", "Illegal opcode"),
      classic("classic_unclosed_shows_the_opening_line", "NOP\nIF 1\n", "IF 1", "IF without ENDIF"),
      classic("classic_unclosed_macro", "MACRO M\n", "MACRO M", "MACRO without ENDM"),
      classic("classic_unclosed_rept", "REPT 1\n", "REPT 1", "REPT without ENDR"),
      classic("classic_stray_end", "ENDM\n", "ENDM", "ENDM without MACRO"),
      classic("classic_stray_endr", "ENDR\n", "ENDR", "ENDR without REPT"),
      classic("classic_stray_endif", "ENDIF\n", "ENDIF", "ENDIF without IF"),
      classic("classic_else_after_else", "IF 0\nELSE\nELSE\n", "ELSE", "ELSE after ELSE"),
      classic("classic_elseif_after_else", "IF 0\nELSE\nELSEIF 1\n", "ELSEIF", "ELSEIF after ELSE"),
      classic("classic_macro_defined_twice", "MACRO M\nENDM\nMACRO M\nENDM\n", "M", "Redefinition of macro"),
      classic("classic_macro_named_as_a_mnemonic", "MACRO NOP\n", "NOP", "Macro name is a mnemonic"),
      classic("classic_duplicate_parameter", "MACRO M A,A\n", "A", "Duplicate parameter"),
      classic("classic_unknown_parameter", "MACRO M A\nDB \\B\n", "\\B", "Unknown parameter"),
      classic("classic_too_many_arguments", "MACRO M\nENDM\nM 1\n", "1", "Too many arguments"),
      classic("classic_negative_count", "REPT -2\nENDR\n", "-2", "Negative REPT count"),
      classic("classic_count_of_a_later_name", "REPT @N\n", "@N", "Name not defined on an earlier line"),
      classic("classic_label_on_a_directive", "@L: ENDIF\n", "@L:", "Label before ENDIF"),
  };
}

// A recursion one call past the limit, and repetitions past the limit of
// expanded lines: one found at its REPT, one as it expands.
// Macros M1 .. M`count`, each calling the next, the last placing a NOP, and
// a call of M1: `count` nested calls.
std::string call_chain(int count) {
  std::string text;
  // Each macro calls one that is defined further down. This works because a body's lines are first
  // assembled when the macro is expanded, and the call of M1 comes after every definition.
  for (int k = 1; k < count; ++k) text += "MACRO M" + std::to_string(k) + "\nM" + std::to_string(k + 1) + "\nENDM\n";
  text += "MACRO M" + std::to_string(count) + "\nNOP\nENDM\n";
  return text + "M1\n";
}

// Rows at and just past three limits: 64 nested calls, 65535 characters in an expanded line and
// 1000000 expanded lines. The expected notes are built in loops first, since a report has one for
// each expansion under way.
std::vector<E2ECase> limit_cases() {
  // The 65th call stands on line 191, in the body of M64; each call's note
  // points at the line of the macro before that calls it.
  std::string notes;
  for (int k = 64; k > 1; --k) {
    std::string callee = "M" + std::to_string(k);
    // The marker is as wide as the callee's name: ^~~ for M64 but ^~ for M9.
    notes += note("prog.asm:" + std::to_string(3 * (k - 2) + 2) + ":1", "in expansion of macro '" + callee + "'",
                  callee, std::string("^") + std::string(callee.size() - 1, '~'));
  }
  notes += note("prog.asm:196:1", "in expansion of macro 'M1'", "M1", "^~");
  std::string chain_notes;
  for (int k = 0; k < 63; ++k) chain_notes += note("prog.asm:2:1", "in expansion of macro 'DOWN'", "DOWN", "^~~~");
  chain_notes += note("prog.asm:4:1", "in expansion of macro 'DOWN'", "DOWN", "^~~~");
  std::string doubling_notes;
  for (int k = 0; k < 15; ++k) {
    doubling_notes += note("prog.asm:2:1", "in expansion of macro 'TWICE'", "TWICE \\X\\X", "^~~~~");
  }
  doubling_notes += note("prog.asm:4:1", "in expansion of macro 'TWICE'", "TWICE 1", "^~~~~");
  std::string pads;
  // With 31 body lines, 32767 rounds would make 1015777 lines. The total is known from the count
  // and the body's length before any round runs, so the report points at the REPT and has no note
  // of a round.
  for (int k = 0; k < 31; ++k) pads += "PAD 1\n";
  std::string ten;
  for (int k = 0; k < 10; ++k) ten += "PAD 1\n";
  // PAD 1 places no bytes in these rows, so a long repetition leaves the image as it was. In the
  // allowed repetition, an outer round has at most 996 PAD lines plus the inner REPT and ENDR,
  // 999000 lines over 1000 rounds, and just the closing NOP is printed.
  return {
      program("recursion_of_64_calls_is_allowed", call_chain(64), prints("00")),
      program("recursion_of_65_calls", call_chain(65),
              gnu(at("prog.asm:191:1", "Macro calls nested more than 64 deep", "M65", "^~~") + notes)),
      // Each call doubles its argument: the 16th expansion's line would
      // hold 65542 characters.
      program("expanded_line_past_the_limit", "MACRO TWICE X\nTWICE \\X\\X\nENDM\nTWICE 1\n",
              gnu(at("prog.asm:2:1", "Expanded line longer than 65535 characters", "TWICE \\X\\X", "^~~~~~~~~~") +
                  doubling_notes)),
      program("endless_recursion", "MACRO DOWN\nDOWN\nENDM\nDOWN\n",
              gnu(at("prog.asm:2:1", "Macro calls nested more than 64 deep", "DOWN", "^~~~") + chain_notes)),
      // 32767 rounds of 31 lines: found at the ENDR, reported at the REPT.
      program("rept_past_the_limit_fails_at_its_rept", "NOP\nREPT 32767\n" + pads + "ENDR\n",
              gnu(at("prog.asm:2:1", "More than 1000000 lines expanded", "REPT 32767", "^~~~"))),
      program("repetition_up_to_the_limit_is_allowed", "REPT 1000\nREPT 996\nPAD 1\nENDR\nENDR\nNOP\n",
              prints("00")),
      // 33 lines a round: line 1,000,001 is the first of round 30304.
      program("macro_calls_past_the_limit", "MACRO TEN\n" + ten + "ENDM\nREPT 31000\nTEN\nTEN\nTEN\nENDR\n",
              gnu(at("prog.asm:2:1", "More than 1000000 lines expanded", "PAD 1", "^~~~~") +
                  note("prog.asm:14:1", "in expansion of macro 'TEN'", "TEN", "^~~") +
                  note("prog.asm:13:1", "in REPT round 30304 of 31000", "REPT 31000", "^~~~"))),
  };
}

// The listing shows expanded lines beneath their call with their depth,
// the lines of branches not taken marked, and definitions without bytes;
// symbol files name macro-local labels in full.
TEST(ExpansionOutputs, ListingAndSymbols) {
  // The IF 0 appears once inside OUTER and once at the top level, so a skipped line is seen both
  // with and without a depth mark.
  const std::string source =
      "MACRO INNER X\nDB \\X\nENDM\nMACRO OUTER\n@.L: INNER 1\nIF 0\nNOP\nENDIF\nENDM\nOUTER\n"
      "REPT 2\nHALT\nENDR\nIF 0\nNOP\nENDIF\n";
  // Rows from an expansion have no line number but +1 or +2 for their depth: OUTER's lines are at
  // +1 and the DB from INNER at +2. The label @.L is written out as @OUTER.L.1. The word "skipped"
  // marks the NOP alone, not the IF and ENDIF around it. REPT's own three lines carry no address;
  // the two HALTs it yields at $0101 and $0102 do.
  const std::string listing =
      "tolvar listing of p.asm\n\n"
      "line  addr  offs  bytes                    source\n"
      "   1                                       MACRO INNER X\n"
      "   2                                       DB \\X\n"
      "   3                                       ENDM\n"
      "   4                                       MACRO OUTER\n"
      "   5                                       @.L: INNER 1\n"
      "   6                                       IF 0\n"
      "   7                                       NOP\n"
      "   8                                       ENDIF\n"
      "   9                                       ENDM\n"
      "  10  0100  0000                           OUTER\n"
      "      0100  0000                           +1 @OUTER.L.1: INNER 1\n"
      "      0100  0000  01                       +2 DB 1\n"
      "                                           +1 IF 0\n"
      "                  skipped                  +1 NOP\n"
      "                                           +1 ENDIF\n"
      "  11                                       REPT 2\n"
      "  12                                       HALT\n"
      "  13                                       ENDR\n"
      "      0101  0001  FF                       +1 HALT\n"
      "      0102  0002  FF                       +1 HALT\n"
      "  14                                       IF 0\n"
      "  15              skipped                  NOP\n"
      "  16                                       ENDIF\n\n"
      "labels by name:\n  @OUTER.L.1  $0100\n\nlabels by value:\n  @OUTER.L.1  $0100\n";
  for (const char* executable : {full_binary(), compact_binary()}) {
    // Names the executable in a failure message, since both builds run through the same
    // expectations.
    SCOPED_TRACE(executable);
    Invocation invocation;
    invocation.executable = executable;
    invocation.args = {"-f", data_name, "--extended", "--source", "p.asm", "--listing", "p.lst",
                       "--symbols", "p.sym", "--symbol-format", "vice"};
    invocation.files = {{data_name, made_up_dat}, {"p.asm", source}};
    // The order here fixes the indexes below: collected[0] is the listing and collected[1] the
    // symbol file.
    invocation.collect = {"p.lst", "p.sym"};
    ProcessResult result = run_process(invocation);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, image("01 FF FF"));
    // A collected entry is an optional, empty when the file was not written; an empty one compares
    // unequal to the text, so a missing listing fails here instead of being read.
    EXPECT_EQ(result.collected[0], listing);
    // The symbol name drops the @ and writes each dot as _x2E, 2E being the dot's ASCII code in
    // hexadecimal, so @OUTER.L.1 becomes .OUTER_x2EL_x2E1.
    EXPECT_EQ(result.collected[1], "al C:0100 .OUTER_x2EL_x2E1\n");
  }
}

// The failed listing of a run that fails inside an expansion: in the pass
// it lists every line before the failing one, the expanded lines among
// them; after the pass (a fix-up made in an expansion) it ends before the
// call that began the expansion.
TEST(ExpansionOutputs, FailedListings) {
  struct Case {
    std::string source;
    // The complete standard error of the run, which the listing must repeat word for word after
    // its rows.
    std::string report;
    // The listing's rows between its heading and the report.
    std::string rows;
  };
  const std::string head = "   1  0100  0000  00                       NOP\n"
                           "   2                                       MACRO M X\n"
                           "   3                                       DB \\X\n";
  const Case cases[] = {
      {"NOP\nMACRO M X\nDB \\X\nLOAD (\\X)\nENDM\nM 1\nNOP\n",
       "p.asm:4:1: error: Illegal opcode\nLOAD (\\X)\n^~~~~~~~~\np.asm:6:1: note: in expansion of macro 'M'\nM 1\n^\n",
       head + "   4                                       LOAD (\\X)\n"
              "   5                                       ENDM\n"
              "   6  0101  0001                           M 1\n"
              "      0101  0001  01                       +1 DB 1\n"},
      {"NOP\nMACRO M X\nDB \\X\nENDM\nM 1\nM @NONE\nNOP\n",
       "p.asm:3:4: error: No match for label\nDB \\X\n   ^~\np.asm:6:1: note: in expansion of macro 'M'\nM @NONE\n^\n",
       head + "   4                                       ENDM\n"
              "   5  0101  0001                           M 1\n"
              "      0101  0001  01                       +1 DB 1\n"},
  };
  for (const Case& each : cases) {
    for (const char* executable : {full_binary(), compact_binary()}) {
      // The source is part of the trace because the cases have no names of their own.
      SCOPED_TRACE(std::string(executable) + " " + each.source);
      Invocation invocation;
      invocation.executable = executable;
      invocation.args = {"-f", data_name, "--extended", "--source", "p.asm", "--listing", "p.lst"};
      invocation.files = {{data_name, made_up_dat}, {"p.asm", each.source}};
      invocation.collect = {"p.lst"};
      ProcessResult result = run_process(invocation);
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, each.report);
      // The whole file is compared: heading, rows, a blank line, the same report as on standard
      // error, and the closing sentence saying that nothing else was written.
      EXPECT_EQ(result.collected[0], "tolvar listing of p.asm\n\nline  addr  offs  bytes                    source\n" +
                                         each.rows + "\n" + each.report +
                                         "\nThe run failed: no image and no symbol file were written.\n");
    }
  }
}

// Needs no set-up or shared state, as each run gets its own temporary directory; it exists to
// carry the row as its parameter.
class Expansion : public testing::TestWithParam<E2ECase> {};

// One body serves all the tables. A row runs on the full build and then on the compact one,
// against its compact result if it has one.
TEST_P(Expansion, RunsAsExpected) { check_case_on_both(GetParam()); }

// CaseName makes the row's name part of the test's name, as in
// Macros/Expansion.RunsAsExpected/rows_name. Names must therefore be unique within one table and
// hold just letters, digits and underscores, or gtest refuses them when it registers the tests.
INSTANTIATE_TEST_SUITE_P(Macros, Expansion, testing::ValuesIn(macro_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Conditions, Expansion, testing::ValuesIn(condition_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Repetition, Expansion, testing::ValuesIn(repetition_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Errors, Expansion, testing::ValuesIn(error_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(ClassicErrors, Expansion, testing::ValuesIn(classic_form_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Limits, Expansion, testing::ValuesIn(limit_cases()), CaseName());

}  // namespace
}  // namespace tolvar::e2e
