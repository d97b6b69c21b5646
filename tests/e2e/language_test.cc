// The extended dialect's text and names end to end, on both executables:
// case, ';' comments, line and name lengths, local labels, and the check
// of patterns that hold ';'. Errors are in the gnu form, the dialect's
// default; each table holds a classic row where the dialect changes the
// result.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

// The made-up processor with a register pair whose name ends in "'" and
// patterns that hold character literals.
const char* const lang_dat =
    "* A made-up processor\n"
    "NOP|00\n"
    "LOAD #|1C #\n"
    "LOAD $|2C $\n"
    "BACK $|4E ^\n"
    "JUMP $|3F %\n"
    "EX AF,AF'|08\n"
    "LD A,(HL)|7E\n"
    "CP ';'|FE 3B\n"
    "CP '\"'|FE 22\n"
    "CP '\\''|FE 27\n"
    "HALT|FF\n";

// Puts --extended in front of a row's own options and runs the row against lang_dat. Arguments go
// by position, so a row that needs more_args has to fill the place of compact first, which the
// rows below do with {}.
E2ECase language(std::string name, std::string source, Expected expected, std::optional<Expected> compact = {},
                 std::vector<std::string> more_args = {}) {
  // Goes in at the front, so the row's options keep their order after it: {"-C", ";"} becomes
  // {"--extended", "-C", ";"}. Without this line the row would run in the classic dialect.
  more_args.insert(more_args.begin(), "--extended");
  return assemble(std::move(name), lang_dat, std::move(source), std::move(expected), std::move(compact),
                  std::move(more_args));
}

// The same pattern table as language() but no --extended, so a classic row that differs in result
// from an extended one differs because of the dialect and not because of the patterns.
E2ECase classic(std::string name, std::string source, Expected expected) {
  return assemble(std::move(name), lang_dat, std::move(source), std::move(expected));
}

// A gnu-form error: the place, the line as read and the caret line, then
// any notes (each a whole line).
Expected gnu_error(std::string_view where, std::string_view message, std::string_view line, std::string_view caret,
                   std::string_view notes = "") {
  // The fields are the output, the error text and the exit status: a failing run is expected to
  // print no bytes and to end with 1. A line feed is added after the message, the line and the
  // caret line but not after notes, so a note has to bring its own. For "<stdin>:1:1", "Illegal
  // opcode", "nop" and "^~~" the text is "<stdin>:1:1: error: Illegal opcode\nnop\n^~~\n".
  return {"", std::string(where) + ": error: " + std::string(message) + "\n" + std::string(line) + "\n" +
                  std::string(caret) + "\n" + std::string(notes),
          1};
}

// Turns off the gnu form that --extended brings with it. Rows that pass this compare with
// fails_showing() instead of gnu_error().
const std::vector<std::string> classic_form = {"--no-gnu-errors"};

// Folding must reach mnemonics, registers, directives and hex digits, but not names or strings. In
// the directives row "aB" still gives 61 42, while $0a gives 0A. The code starts at $0100, so @Lab
// is $0100 and @LAB is $0101; had they been folded together, the second would be a redefinition.
// The tab row expects the tab to count up to column 8, so the error stands at column 9 and the
// line is shown with eight spaces.
std::vector<E2ECase> case_cases() {
  return {
      language("mnemonics_registers_and_hex_in_any_case", "ld a,(hl)\nNop\nload $1f\nLoad $1a2b\nhalt\n",
               prints("7E 00 1C 1F 2C 2B 1A FF")),
      language("register_name_ending_in_a_quote", "ex af,af'\nEx Af,aF'\n", prints("08 08")),
      language("names_keep_their_case", "@Lab: nop\n@LAB: halt\nload @Lab\nload @LAB\n",
               prints("00 FF 2C 00 01 2C 01 01")),
      language("directives_in_any_case", "org $200\n@k: equ 5\nload @k\npad 4\ndb \"aB\",$0a\nds 1,$ee\ndw @k\n",
               prints("1C 05 00 00 61 42 0A EE 05 00")),
      language("a_name_in_another_case_is_another_name", "@Lab: nop\nload @LAB\n",
               gnu_error("<stdin>:2:6", "No match for label", "load @LAB", "     ^~~~",
                         "<stdin>:2:6: note: did you mean '@Lab'?\n")),
      // Errors show the line as written, in either form.
      language("error_shows_the_line_as_written", "\tnop\n\thalt halt\n",
               gnu_error("<stdin>:2:9", "Illegal opcode", "        halt halt", "        ^~~~~~~~~")),
      language("classic_form_shows_the_text_as_written", "halt Halt\n", fails_showing("halt Halt", "Illegal opcode"),
               {}, classic_form),
      classic("lower_case_is_no_mnemonic_in_the_classic_dialect", "nop\n", fails_showing("nop", "Illegal opcode")),
  };
}

// INCLUDE in lower case names the file in the case written.
TEST(LanguageCase, IncludeKeepsTheFileNamesCase) {
  // FF comes from Part.asm and 00 from the line after the INCLUDE, so the output also shows that
  // reading goes on in the program. Where the file system tells case apart, a name folded to
  // PART.ASM would not be found.
  E2ECase test_case = with_files("include_keeps_the_file_names_case", {{data_name, lang_dat}, {"Part.asm", "halt\n"}},
                                 {"--extended", "-f", data_name}, "include \"Part.asm\"\nnop\n", prints("FF 00"));
  check_case_on_both(test_case);
}

// --explain shows the line as the extended dialect matches it.
TEST(LanguageCase, ExplainFoldsTheLine) {
  // Filled in by hand because the line to explain is an argument and not source text on standard
  // input.
  E2ECase test_case;
  test_case.name = "explain_folds_the_line";
  test_case.files = {{data_name, lang_dat}};
  test_case.args = {"--extended", "-f", data_name, "--explain", "load $1f ; x"};
  test_case.expected = {"line 'LOAD $1F' (from 'load $1f ; x')\n"
                        "  matches, in search order:\n"
                        "    t.dat:4 'LOAD $' score 3: candidate 1\n"
                        "    t.dat:3 'LOAD #' score 2: candidate 2, the lower score: chosen\n"
                        "  chosen: t.dat:3 'LOAD #|1C #'\n"
                        "  operands: 1 '$1F' (column 6)\n"
                        "  template '1C #':\n"
                        "    '1C' places 1C\n"
                        "    '#' takes operand 1 '$1F' and places 1F\n"
                        "  bytes: 1C 1F\n",
                        "", 0};
  check_case_on_both(test_case);
}

// A pattern with lower-case letters matches no extended line: the line is
// matched in upper case.
TEST(LanguageCase, LowerCasePatternMatchesNoExtendedLine) {
  // The table's one pattern is "nop", and the source line is matched as NOP, so nothing fits. The
  // error still shows the line in lower case.
  E2ECase lower = with_files("lower_case_pattern", {{data_name, "nop|00\n"}}, {"--extended", "-f", data_name},
                             "nop\n", gnu_error("<stdin>:1:1", "Illegal opcode", "nop", "^~~"));
  check_case_on_both(lower);
  // The same table and source without --extended give 00, which shows that the pattern itself is
  // sound and that the folding alone makes the row above fail.
  E2ECase plain = with_files("lower_case_pattern_classic", {{data_name, "nop|00\n"}}, {"-f", data_name}, "nop\n",
                             prints("00"));
  check_case_on_both(plain);
}

// A ';' opens a comment unless it stands in a string or a character literal, so the hard rows are
// about quotes. In "ex af,af';'x" the first quote belongs to the register AF'; read as the start
// of a literal, it would swallow the ';' and the line would match no pattern. In "cp '\"' ; a \""
// the double quote inside the literal must not open a string that hides the comment. The "bad x"
// row expects five marked characters: the caret line ends before the blank and the comment.
std::vector<E2ECase> comment_cases() {
  return {
      language("semicolon_starts_a_comment", "nop ; a comment\nhalt;x\n; a line of comment\n\t; and another\n",
               prints("00 FF")),
      language("semicolon_beside_the_delimiter", "nop // one\nhalt ; two\nnop ;// three\n", prints("00 FF 00")),
      language("semicolon_as_the_delimiter", "nop ; one\nhalt\n", prints("00 FF"), {}, {"-C", ";"}),
      language("semicolon_in_a_string", "db \"a;b\" ; c\n", prints("61 3B 62")),
      language("semicolon_in_a_character_literal", "cp ';' ; compare\n", prints("FE 3B")),
      language("quote_in_a_character_literal_opens_no_string", "cp '\"' ; a \"\n", prints("FE 22")),
      language("escaped_quote_in_a_character_literal", "cp '\\'' ; q\n", prints("FE 27")),
      language("register_quote_opens_no_literal", "ex af,af';'x\nex af,af' ;'x'\n", prints("08 08")),
      language("error_column_before_a_comment", "nop\n  bad x ; why\n",
               gnu_error("<stdin>:2:3", "Illegal opcode", "  bad x ; why", "  ^~~~~")),
      classic("semicolon_is_ordinary_in_the_classic_dialect", "NOP ; x\n", fails_showing("NOP ; x", "Illegal opcode")),
  };
}

std::vector<E2ECase> length_cases() {
  // The length comes from a comment, so the line still assembles as a plain NOP and the length
  // alone decides the result. "NOP ;" has 5 characters, and 1019 times 'c' fills it up to 1024.
  const std::string comment_to = "NOP ;";
  std::string line_1024 = comment_to + std::string(1024 - comment_to.size(), 'c');
  // One character over the longest line the extended dialect takes.
  std::string line_1025 = line_1024 + "c";
  // The number counts the letters after '@', and the '@' counts towards the name: 1 + 63 makes 64,
  // the longest name allowed, and 1 + 64 makes 65, the first one refused.
  std::string name_64 = padded("@", 63, 'N');
  std::string name_65 = padded("@", 64, 'N');
  std::string name_25 = padded("@", 24, 'N');
  // The long line is shown cut: "..." and 101 characters make 104, and 103 blanks put the caret
  // under the last one, column 1025. In the row for 64 characters LOAD takes $0100 to $0102 and DW
  // $0103 to $0104, so the label is $0105 and is written 05 01; ORG places nothing, and <@K takes
  // the low byte 05. The classic rows show the lower limits there: 80 characters are too many for
  // a line, shown by its first 79, and 25 for a name.
  return {
      language("line_of_1024_characters", line_1024 + "\nHALT\n", prints("00 FF")),
      language("line_of_1025_characters", "NOP\n" + line_1025 + "\n",
               gnu_error("<stdin>:2:1025", "Length of input line too long", "..." + std::string(101, 'c'),
                         std::string(103, ' ') + "^")),
      language("line_of_1025_characters_classic_form", line_1025 + "\n",
               fails_showing(line_1024, "Length of input line too long"), {}, classic_form),
      language("line_of_80_characters", "NOP" + std::string(77, ' ') + "\n", prints("00")),
      classic("line_of_80_characters_classic", "NOP" + std::string(77, ' ') + "\n",
              fails_showing("NOP" + std::string(76, ' '), "Length of input line too long")),
      language("name_of_64_characters", "LOAD " + name_64 + "\nDW " + name_64 + "\n" + name_64 + ": NOP\n@K: EQU " +
                                            name_64 + "\nORG " + name_64 + "\nLOAD <@K\n",
               prints("2C 05 01 05 01 00 1C 05")),
      language("equ_name_of_64_characters", name_64 + ": EQU 7\nLOAD " + name_64 + "\n", prints("1C 07")),
      language("name_of_65_characters", "NOP\n" + name_65 + ": NOP\n",
               gnu_error("<stdin>:2:1", "Label too long", name_65 + ": NOP", "^" + std::string(64, '~'))),
      language("equ_name_of_65_characters", name_65 + ": EQU 1\n", fails_showing(name_65, "Label too long"), {},
               classic_form),
      language("name_of_25_characters", name_25 + ": NOP\nDW " + name_25 + "\n", prints("00 00 01")),
      classic("name_of_25_characters_classic", name_25 + ": NOP\n", fails_showing(name_25, "Label too long")),
  };
}

std::vector<E2ECase> local_label_cases() {
  // A label opens its scope before the operands on its own line are read, so "@B: DW @.X" looks
  // for @B.X. EQU names and names with a dot open none: after "@K: EQU 5", @.X still belongs to
  // @A. The length limit does not apply to the joined name, as a scope of 64 characters still
  // takes a local label. When a local name is not found, the hint gives the full name from another
  // scope.
  return {
      language("local_labels_in_two_scopes",
               "@COPY: NOP\n@.LOOP: BACK @.LOOP\n@MOVE: NOP\n@.LOOP: BACK @.LOOP\nJUMP @COPY.LOOP\nDW @.LOOP\n",
               prints("00 4E FE 00 4E FE 3F F8 FF 04 01")),
      language("local_label_referred_to_before_it_is_defined", "@A: BACK @.END\nNOP\n@.END: HALT\nDW @.END,@A.END\n",
               prints("4E 01 00 FF 03 01 03 01")),
      language("local_label_on_the_scopes_own_line", "@A: LOAD @.X\n@.X: HALT\n", prints("2C 03 01 FF")),
      language("local_labels_keep_their_case", "@Copy: NOP\n@.loop: LOAD @.loop\nLOAD @Copy.loop\n",
               prints("00 2C 01 01 2C 01 01")),
      language("local_label_in_equ_and_data", "@A: NOP\n@.K: EQU 7\nLOAD @.K\nDB @.K,<@.K\nDW @A.K\n",
               prints("00 1C 07 07 07 07 00")),
      language("equ_opens_no_scope", "@A: NOP\n@K: EQU 5\n@.X: HALT\nDW @A.X\n", prints("00 FF 01 01")),
      language("dotted_label_opens_no_scope", "@A: NOP\n@B.C: NOP\n@.D: HALT\nDW @A.D,@B.C\n",
               prints("00 00 FF 02 01 01 01")),
      language("local_label_in_a_string_is_text", "@A: NOP\nDB \"@.X\"\n", prints("00 40 2E 58")),
      language("local_label_after_a_long_scope", padded("@", 63, 'S') + ": NOP\n@.X: DW @.X\n", prints("00 01 01")),
      language("local_label_of_another_scope_is_undefined", "@A: NOP\n@.X: NOP\n@B: DW @.X\n",
               gnu_error("<stdin>:3:8", "No match for label", "@B: DW @.X", "       ^~~",
                         "<stdin>:3:8: note: did you mean '@A.X'?\n")),
      language("local_label_of_another_scope_before_more_items", "@A: NOP\n@.X: NOP\n@B: DW @.X, 1\n",
               gnu_error("<stdin>:3:8", "No match for label", "@B: DW @.X, 1", "       ^~~",
                         "<stdin>:3:8: note: did you mean '@A.X'?\n")),
      language("local_label_of_a_far_scope_is_hinted", "@COPY: NOP\n@.LOOP: NOP\n@MOVE: DW @.LOOP\n",
               gnu_error("<stdin>:3:11", "No match for label", "@MOVE: DW @.LOOP", "          ^~~~~~",
                         "<stdin>:3:11: note: did you mean '@COPY.LOOP'?\n")),
      language("local_label_of_another_scope_classic_form", "@A: NOP\n@.X: NOP\n@B: DW @.X\n",
               fails_showing("@B.X", "No match for label"), {}, classic_form),
      language("local_label_redefined_in_its_scope", "@A: NOP\n@.X: NOP\n  @.X: HALT\n",
               gnu_error("<stdin>:3:3", "Redefinition of label", "  @.X: HALT", "  ^~~",
                         "<stdin>:2:1: note: '@A.X' was first defined here\n@.X: NOP\n^~~\n")),
      language("local_label_before_any_global_label", "NOP\n@.X: HALT\n",
               gnu_error("<stdin>:2:1", "Local label without a global label before it", "@.X: HALT", "^~~")),
      language("local_reference_before_any_global_label", "  LOAD @.X\n",
               gnu_error("<stdin>:1:8", "Local label without a global label before it", "  LOAD @.X", "       ^~~")),
      language("local_label_before_any_global_label_classic_form", "DW @.Y\n",
               fails_showing("@.Y", "Local label without a global label before it"), {}, classic_form),
      classic("dot_after_at_opens_no_local_label_in_the_classic_dialect", "@.X: HALT\n", prints("FF")),
  };
}

// Empty on purpose: it gives the four case tables one suite and one test body.
class Language : public testing::TestWithParam<E2ECase> {};

TEST_P(Language, RunsAsExpected) { check_case_on_both(GetParam()); }

// The first argument becomes a prefix of the test names, which keeps the four tables apart and
// lets a filter pick one of them. Google Test wants the names within one table to be unique, so a
// new row needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Case, Language, testing::ValuesIn(case_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Comments, Language, testing::ValuesIn(comment_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Lengths, Language, testing::ValuesIn(length_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(LocalLabels, Language, testing::ValuesIn(local_label_cases()), CaseName());

// Local labels carry their full names into the listing and into every
// symbol format.
TEST(LanguageLocalLabels, FullNamesInTheListingAndTheSymbolFiles) {
  // @Copy is $0100 and @Copy.loop $0101, where BACK jumps to itself and gives 4E FE. The mixed
  // case shows that the names reach the files unfolded.
  const std::string source = "@Copy: NOP\n@.loop: BACK @.loop\n";
  for (const char* executable : {full_binary(), compact_binary()}) {
    Invocation invocation;
    invocation.executable = executable;
    invocation.args = {"--extended", "-f", data_name, "--listing", "p.lst", "--symbols", "p.sym"};
    invocation.files = {{data_name, lang_dat}};
    invocation.stdin_bytes = source;
    // The order here is the order of result.collected: the listing at 0 and the symbol file at 1.
    invocation.collect = {"p.lst", "p.sym"};
    ProcessResult result = run_process(invocation);
    EXPECT_EQ(result.err, "");
    // Without an output option the bytes come as text: a line feed first, then a blank after each
    // byte, the last one included.
    EXPECT_EQ(result.out, "\n00 4E FE \n");
    EXPECT_EQ(result.collected[0],
              "tolvar listing of <stdin>\n\n"
              "line  addr  offs  bytes                    source\n"
              "   1  0100  0000  00                       @Copy: NOP\n"
              "   2  0101  0001  4E FE                    @.loop: BACK @.loop\n\n"
              "labels by name:\n  @Copy       $0100\n  @Copy.loop  $0101\n\n"
              "labels by value:\n  @Copy       $0100\n  @Copy.loop  $0101\n");
    EXPECT_EQ(result.collected[1], "@Copy $0100\n@Copy.loop $0101\n");
    // Each format in its own spelling of a name.
    const std::vector<std::pair<std::string, std::string>> formats = {
        {"sym", "00:0100 Copy\n00:0101 Copy.loop\n"},
        {"vice", "al C:0100 .Copy\nal C:0101 .Copy_x2Eloop\n"},
        {"mlb", "R:0100:Copy\nR:0101:Copy_x2Eloop\n"},
    };
    // The executable, the files and the source stay from the first run; the options and the
    // collected files are replaced, so the symbol file is now at index 0. The sym format keeps the
    // dot of a local name, while vice and mlb write it as _x2E, after the character's code.
    for (const auto& [format, symbols] : formats) {
      invocation.args = {"--extended", "-f", data_name, "--symbols", "p.sym", "--symbol-format", format};
      invocation.collect = {"p.sym"};
      result = run_process(invocation);
      EXPECT_EQ(result.status, 0) << format;
      EXPECT_EQ(result.collected[0], symbols) << format;
    }
  }
}

// --check under --extended warns of a pattern whose ';' starts every
// line's comment; the classic dialect has no such comment.
TEST(LanguageCheck, SemicolonInAPattern) {
  const std::string dat = "NOP|00\nLD A;B|01\nDB \";\"|02\nCP ';'|03\n";
  for (const char* executable : {full_binary(), compact_binary()}) {
    Invocation invocation;
    invocation.executable = executable;
    invocation.files = {{data_name, dat}};
    invocation.args = {"--extended", "-f", data_name, "--check"};
    ProcessResult result = run_process(invocation);
    // A warning alone is enough to make --check end with 1.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "t.dat:2: warning: the pattern holds ';' at column 5, where under --extended every source line's "
              "comment starts, so it never matches [semicolon-in-pattern]\n");
    // The name in brackets at the end of the warning is what --check-ignore takes. With the
    // warning ignored, the status goes back to 0 as well.
    invocation.args = {"--extended", "-f", data_name, "--check-ignore", "semicolon-in-pattern", "--check"};
    result = run_process(invocation);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // The same table without --extended gives no warning, since a ';' in a pattern can match
    // there.
    invocation.args = {"-f", data_name, "--check"};
    result = run_process(invocation);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
  }
}

// Under --extended a pattern's lower-case letter never matches.
TEST(LanguageCheck, LowerCaseInAPattern) {
  for (const char* executable : {full_binary(), compact_binary()}) {
    Invocation invocation;
    invocation.executable = executable;
    invocation.files = {{data_name, "NOP|00\nnop|00\n"}};
    invocation.args = {"--extended", "-f", data_name, "--check"};
    ProcessResult result = run_process(invocation);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "t.dat:2: warning: the pattern holds the lower-case letter 'n' at column 1; under --extended source "
              "lines are matched in upper case [unmatchable]\n");
  }
}

}  // namespace
}  // namespace tolvar::e2e
