// The table tools end to end, on both executables: --check on one small
// data file per finding kind and its edges (the exact report and status),
// the mistakes a newcomer's first table makes, a clean table, the shipped
// tables, --check-ignore and the option rules; --explain on lines of the
// made-up table and of the shipped ones (the compact build's byte range
// changes some choices). Standard input holds a program in every case: the
// tools never read it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

// A file of the source tree, copied into the case's directory as `name`.
CaseFile source_file(std::string name, const std::string& path) {
  std::ifstream in(std::string(TOLVAR_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return CaseFile{std::move(name), bytes.str()};
}

E2ECase tool_case(std::string name, std::vector<CaseFile> files, std::vector<std::string> args, Expected expected,
                  std::optional<Expected> compact = std::nullopt) {
  E2ECase c;
  c.name = std::move(name);
  c.files = std::move(files);
  c.args = std::move(args);
  c.stdin_bytes = "NOP\n";
  c.expected = std::move(expected);
  c.compact = std::move(compact);
  return c;
}

// A first table as a newcomer writes it: a blank line, a comment after a
// template, registers named with digits, a template over 15 characters,
// lower-case hex, more markers than operands.
const std::string newcomer_table =
    "* my first table\n"
    "NOP|00\n"
    "HALT|FF\n"
    "\n"
    "LDI #|10 # load A\n"
    "LD R1,#|3E #\n"
    "LD R2,#|3F #\n"
    "STORE $|20 $\n"
    "JMP $|C3 $\n"
    "BRA $|18 ^\n"
    "CALL $|CD$\n"
    "RET|c9\n"
    "PUSH #|ff #\n"
    "OUT #,#|D3 #\n"
    "MOVE #,#,#|0102030405060708AB #\n"
    "IN $|DB #\n"
    "INC A|3C\n"
    "POP|E1 #\n"
    "ADD A,#0|C6 #\n"
    "SUB #|D6 #\n";

std::vector<E2ECase> check_cases() {
  using namespace std::string_literals;
  return {
      tool_case("joined_blank_line",
                {{"t.dat",
                  "NOP|00\n"
                  "\n"
                  "LOAD #|1C #\n"}},
                {"-f", "t.dat", "--check"},
                Expected{"",
                         "t.dat:2: warning: line 2 (blank) has no '|' and joins the entry on line 3, whose pattern can "
                         "then never match [joined-lines]\n"
                         "t.dat:3: note: the entry whose pattern begins on line 2\n",
                         1}),
      tool_case("joined_several_lines",
                {{"t.dat",
                  "NOP|00\n"
                  "HALT\n"
                  "\n"
                  "LOAD #|1C #\n"}},
                {"-f", "t.dat", "--check"},
                Expected{"",
                         "t.dat:2: warning: line 2 and line 3 (blank) have no '|' and join the entry on line 4, whose "
                         "pattern can then never match [joined-lines]\n"
                         "t.dat:4: note: the entry whose pattern begins on line 2\n",
                         1}),
      tool_case("no_bar_on_the_last_line",
                {{"t.dat",
                  "NOP|00\n"
                  "END"}},
                {"-f", "t.dat", "--check"},
                Expected{"",
                         "t.dat:2: warning: line 2 has no '|': at the end of the file it is an entry 'END' that places "
                         "nothing [no-bar]\n",
                         1}),
      tool_case("no_bar_on_a_last_line_with_its_line_feed",
                {{"t.dat",
                  "NOP|00\n"
                  "END\n"}},
                {"-f", "t.dat", "--check"},
                Expected{"",
                         "t.dat:2: warning: line 2 has no '|': at the end of the file it makes an entry, which never "
                         "matches [no-bar]\n",
                         1}),
      tool_case("no_bar_on_several_last_lines",
                {{"t.dat",
                  "NOP|00\n"
                  "A\n"
                  "B"}},
                {"-f", "t.dat", "--check"},
                Expected{"",
                         "t.dat:2: warning: line 2 and line 3 have no '|': at the end of the file they make one entry, "
                         "which never matches [no-bar]\n",
                         1}),
      tool_case("blank_lines_at_the_end_are_harmless",
                {{"t.dat",
                  "NOP|00\n"
                  "\n"
                  " \n"}},
                {"-f", "t.dat", "--check"}, Expected{"", "", 0}),
      tool_case(
          "template_cut_to_15", {{"t.dat", "X|0123456789ABCDEF01\n"}}, {"-f", "t.dat", "--check"},
          Expected{"",
                   "t.dat:1: warning: the template has 18 characters; only the first 15 are kept: '0123456789ABCDE' "
                   "[cut-field]\n"
                   "t.dat:1: warning: the last character 'E' (column 15) stands alone and places 0E [lone-digit]\n",
                   1}),
      tool_case("pattern_cut_to_30", {{"t.dat", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde|00\n"}}, {"-f", "t.dat", "--check"},
                Expected{"",
                         "t.dat:1: warning: the pattern has 31 characters; only the first 30 are kept: "
                         "'ABCDEFGHIJKLMNOPQRSTUVWXYZabcd' [cut-field]\n",
                         1}),
      tool_case("nul_ends_a_pattern", {{"t.dat", "NOP\0junk|00\n"s}}, {"-f", "t.dat", "--check"},
                Expected{"", "t.dat:1: warning: a NUL byte ends the pattern: only 'NOP' is kept [cut-field]\n", 1}),
      tool_case(
          "unmatchable_patterns",
          {{"t.dat",
            " LEAD|00\n"
            "A  B|00\n"
            "|00\n"
            "A//B|00\n"}},
          {"-f", "t.dat", "--check"},
          Expected{
              "",
              "t.dat:1: warning: the pattern begins with a space; source lines are normalised without one "
              "[unmatchable]\n"
              "t.dat:2: warning: the pattern has two spaces in a row at column 2; source lines are normalised to "
              "single spaces [unmatchable]\n"
              "t.dat:3: warning: the pattern is empty (the line begins with '|'), so it never matches [unmatchable]\n"
              "t.dat:4: warning: the pattern holds the comment delimiter '//' at column 2, where every source line is "
              "cut [unmatchable]\n",
              1}),
      tool_case(
          "marker_absorbs",
          {{"t.dat",
            "LD #0|00 #\n"
            "LD #A|00 #\n"
            "LD $A|00 $\n"
            "JP $X|C3 $\n"
            "LD #,#|00 # #\n"}},
          {"-f", "t.dat", "--check"},
          Expected{
              "",
              "t.dat:1: warning: '0' directly after the '#' at column 4 is read as part of the operand: every number "
              "and label there takes it as one more digit; only a $(...) operand leaves it to match [marker-absorbs]\n"
              "t.dat:2: warning: 'A' directly after the '#' at column 4 is read as part of the operand: a "
              "$-hexadecimal number there takes it as a digit; only decimal numbers leave it to match "
              "[marker-absorbs]\n"
              "t.dat:3: warning: 'A' directly after the '$' at column 4 is read as part of the operand: a "
              "$-hexadecimal number or a label there takes it along; only decimal numbers leave it to match "
              "[marker-absorbs]\n"
              "t.dat:4: warning: 'X' directly after the '$' at column 4 is read as part of the operand: a label there "
              "takes it into its name; only numbers leave it to match [marker-absorbs]\n",
              1},
          Expected{"",
                   "t.dat:1: warning: '0' directly after the '#' at column 4 is read as part of the operand: every "
                   "operand there takes it as one more digit, so the entry never matches [marker-absorbs]\n"
                   "t.dat:2: warning: 'A' directly after the '#' at column 4 is read as part of the operand: a "
                   "$-hexadecimal number there takes it as a digit; only decimal numbers leave it to match "
                   "[marker-absorbs]\n"
                   "t.dat:3: warning: 'A' directly after the '$' at column 4 is read as part of the operand: a "
                   "$-hexadecimal number or a label there takes it along; only decimal numbers leave it to match "
                   "[marker-absorbs]\n"
                   "t.dat:4: warning: 'X' directly after the '$' at column 4 is read as part of the operand: a label "
                   "there takes it into its name; only numbers leave it to match [marker-absorbs]\n",
                   1}),
      tool_case("tab_in_pattern",
                {{"t.dat",
                  "NOP\t|00\n"
                  "LD\tA,#|3E #\n"
                  "DB \"\t\"|09\n"}},
                {"-f", "t.dat", "--check"},
                Expected{"",
                         "t.dat:1: warning: the pattern holds a tab at column 4: a source line matches it only with a "
                         "tab in that place, never with a space [tab-in-pattern]\n"
                         "t.dat:2: warning: the pattern holds a tab at column 3: a source line matches it only with a "
                         "tab in that place, never with a space [tab-in-pattern]\n"
                         "t.dat:3: warning: the pattern holds a tab at column 5: a source line matches it only with a "
                         "tab in that place, never with a space [tab-in-pattern]\n",
                         1}),
      // Under --extended a tab is white space to the reader, except in a
      // string: a tab outside one can never be matched.
      tool_case("tab_in_pattern_under_extended",
                {{"t.dat",
                  "NOP\t|00\n"
                  "LD\tA,#|3E #\n"
                  "DB \"\t\"|09\n"}},
                {"-f", "t.dat", "--extended", "--check"},
                Expected{"",
                         "t.dat:1: warning: the pattern holds a tab at column 4; under --extended a tab outside a "
                         "string is white space, and source lines are normalised to single spaces [unmatchable]\n"
                         "t.dat:2: warning: the pattern holds a tab at column 3; under --extended a tab outside a "
                         "string is white space, and source lines are normalised to single spaces [unmatchable]\n",
                         1}),
      tool_case("skipped_letters",
                {{"t.dat",
                  "FF|ff\n"
                  "C9|c9\n"
                  "X|3E H\n"}},
                {"-f", "t.dat", "--check"},
                Expected{"",
                         "t.dat:1: warning: 'ff' (column 1) places nothing: a pair begins only with 0-9 or A-F, so "
                         "lower-case letters are skipped (write 'FF') [skipped-letter]\n"
                         "t.dat:2: warning: 'c' (column 1) places nothing: a pair begins only with 0-9 or A-F, so "
                         "lower-case letters are skipped (write 'C') [skipped-letter]\n"
                         "t.dat:2: warning: the last character '9' (column 2) stands alone and places 09 [lone-digit]\n"
                         "t.dat:3: warning: 'H' (column 4) places nothing: it is no hex digit, so the template skips "
                         "it [skipped-letter]\n",
                         1}),
      tool_case(
          "template_comments",
          {{"t.dat",
            "LDI #|10 # load A\n"
            "RET|C9 ; return\n"}},
          {"-f", "t.dat", "--check"},
          Expected{"",
                   "t.dat:1: warning: the template holds the word 'load' (column 6), which reads like a comment; a "
                   "template has no comments, and from there on it places 0A [template-comment]\n"
                   "t.dat:2: warning: the template holds ';' (column 4), which reads like a comment mark; a template "
                   "has no comments, and it places nothing there, but a letter A-F would pair [template-comment]\n",
                   1}),
      tool_case("broken_pairs",
                {{"t.dat",
                  "P|1 C\n"
                  "Q #|1#\n"}},
                {"-f", "t.dat", "--check"},
                Expected{"",
                         "t.dat:1: warning: '1 ' (column 1) is one hex pair that places D9: a digit always pairs with "
                         "the character after it [broken-pair]\n"
                         "t.dat:1: warning: the last character 'C' (column 3) stands alone and places 0C [lone-digit]\n"
                         "t.dat:2: warning: '1#' (column 1) is one hex pair that places DC: the '#' in it is no field "
                         "and takes no operand [broken-pair]\n"
                         "t.dat:2: warning: the operand of the '#' at pattern column 3 is never placed: the template "
                         "takes no operand [unused-operand]\n",
                         1}),
      tool_case(
          "lone_digit", {{"t.dat", "X|C9 1\n"}}, {"-f", "t.dat", "--check"},
          Expected{"", "t.dat:1: warning: the last character '1' (column 4) stands alone and places 01 [lone-digit]\n",
                   1}),
      tool_case("undeclared_tilde", {{"t.dat", "R #|~ #\n"}}, {"-f", "t.dat", "--check"},
                Expected{"",
                         "t.dat:1: warning: '~' (column 1) is skipped: it takes an operand only in a file whose first "
                         "line is '*tolvar: extended' [undeclared-tilde]\n",
                         1}),
      tool_case("undeclared_signed", {{"t.dat", "LD A,(IX+#)|DD 7E +\n"}}, {"-f", "t.dat", "--check"},
                Expected{"",
                         "t.dat:1: warning: '+' (column 7) is skipped: it places a signed byte only in a file whose "
                         "first line is '*tolvar: extended' [undeclared-signed]\n"
                         "t.dat:1: warning: the operand of the '#' at pattern column 10 is never placed: the template "
                         "takes no operand [unused-operand]\n",
                         1}),
      tool_case("undeclared_field", {{"t.dat", "PUSH $|ED 8A >\nLD HL,$|21 &\n"}}, {"-f", "t.dat", "--check"},
                Expected{"",
                         "t.dat:1: warning: '>' (column 7) is skipped: it places a word of a fixed byte order only in "
                         "a file whose first line is '*tolvar: extended' [undeclared-field]\n"
                         "t.dat:1: warning: the operand of the '$' at pattern column 6 is never placed: the template "
                         "takes no operand [unused-operand]\n"
                         "t.dat:2: warning: '&' (column 4) is skipped: it places a 24-bit field only in a file whose "
                         "first line is '*tolvar: extended' [undeclared-field]\n"
                         "t.dat:2: warning: the operand of the '$' at pattern column 7 is never placed: the template "
                         "takes no operand [unused-operand]\n",
                         1}),
      // The signed byte field is a byte field to the operand findings.
      tool_case("signed_field_operand_findings",
                {{"t.dat",
                  "*tolvar: extended\n"
                  "W $|+\n"
                  "POP|E1 +\n"
                  "LD #,#|+\n"
                  "BIT 0,(IX+#)|DD CB + 46\n"
                  "X|1+\n"
                  "LD A,(IX-#)|DD 7E +\n"}},
                {"-f", "t.dat", "--check"},
                Expected{"",
                         "t.dat:2: warning: the template's '+' (column 1) takes the operand of the '$' at pattern column "
                         "3, which matches labels too: a label there ends the run with 'Cannot convert label to byte' "
                         "[byte-label]\n"
                         "t.dat:3: warning: the template takes 1 operand, but a line such as 'POP' holds none: "
                         "assembling it ends with 'Missing operand' [missing-operand]\n"
                         "t.dat:4: warning: the operand of the '#' at pattern column 6 is never placed: the template "
                         "takes 1 operand [unused-operand]\n"
                         "t.dat:5: warning: the template's '+' (column 7) takes operand 1, which is the fixed '0' at "
                         "pattern column 5, not a marker's operand; it probably means the '#' at pattern column 11 "
                         "(write '~' before it to step over the fixed operand) [fixed-operand]\n"
                         "t.dat:6: warning: '1+' (column 1) is one hex pair that places E4: the '+' in it is no field "
                         "and takes no operand [broken-pair]\n",
                         1}),
      tool_case("missing_operand",
                {{"t.dat",
                  "LONG|#\n"
                  "ADD #|# #\n"}},
                {"-f", "t.dat", "--check"},
                Expected{"",
                         "t.dat:1: warning: the template takes 1 operand, but a line such as 'LONG' holds none: "
                         "assembling it ends with 'Missing operand' [missing-operand]\n"
                         "t.dat:2: warning: the template takes 2 operands, but a line such as 'ADD 1' holds only 1: "
                         "assembling it ends with 'Missing operand' [missing-operand]\n",
                         1}),
      tool_case(
          "fixed_operands",
          {{"t.dat",
            "LD R1,#|3E #\n"
            "BIT 0,(IX+#)|DD CB # 46\n"
            "MOV @R0,#|76 #\n"
            "A-B,#|00 #\n"
            "LD A,(IX-#)|DD 7E #\n"}},
          {"-f", "t.dat", "--check"},
          Expected{"",
                   "t.dat:1: warning: the template's '#' (column 4) takes operand 1, which is the fixed '1' at pattern "
                   "column 5, not a marker's operand; it probably means the '#' at pattern column 7 (in a file "
                   "declared '*tolvar: extended', a '~' before it steps over the fixed operand) [fixed-operand]\n"
                   "t.dat:2: warning: the template's '#' (column 7) takes operand 1, which is the fixed '0' at pattern "
                   "column 5, not a marker's operand; it probably means the '#' at pattern column 11 (in a file "
                   "declared '*tolvar: extended', a '~' before it steps over the fixed operand) [fixed-operand]\n"
                   "t.dat:3: warning: the template's '#' (column 4) takes operand 1, which is the fixed '@R0' at "
                   "pattern column 5, not a marker's operand; it probably means the '#' at pattern column 9 (in a file "
                   "declared '*tolvar: extended', a '~' before it steps over the fixed operand) [fixed-operand]\n"
                   "t.dat:4: warning: the template's '#' (column 4) takes operand 1, which is the fixed '-B' at "
                   "pattern column 2, not a marker's operand; it probably means the '#' at pattern column 5 (in a file "
                   "declared '*tolvar: extended', a '~' before it steps over the fixed operand) [fixed-operand]\n",
                   1}),
      tool_case("fixed_operand_declared_file",
                {{"t.dat",
                  "*tolvar: extended\n"
                  "LD R1,#|3E #\n"
                  "LD R2,#|3E ~ #\n"}},
                {"-f", "t.dat", "--check"},
                Expected{"",
                         "t.dat:2: warning: the template's '#' (column 4) takes operand 1, which is the fixed '1' at "
                         "pattern column 5, not a marker's operand; it probably means the '#' at pattern column 7 "
                         "(write '~' before it to step over the fixed operand) [fixed-operand]\n",
                         1}),
      tool_case(
          "byte_label", {{"t.dat", "W $|#\n"}}, {"-f", "t.dat", "--check"},
          Expected{
              "",
              "t.dat:1: warning: the template's '#' (column 1) takes the operand of the '$' at pattern column 3, which "
              "matches labels too: a label there ends the run with 'Cannot convert label to byte' [byte-label]\n",
              1}),
      tool_case("word_from_byte",
                {{"t.dat",
                  "CALL #|CD $\n"
                  "JR #,#|18 # %\n"
                  "JP $|C3 $\n"}},
                {"-f", "t.dat", "--check"},
                Expected{"",
                         "t.dat:1: warning: the template's '$' (column 4) places a word, but it takes the operand of "
                         "the '#' at pattern column 6, which matches only numbers that fit a byte: a line with a label "
                         "or a wider value there never matches (write '$' in the pattern) [word-from-byte]\n"
                         "t.dat:2: warning: the template's '%' (column 6) places a word, but it takes the operand of "
                         "the '#' at pattern column 6, which matches only numbers that fit a byte: a line with a label "
                         "or a wider value there never matches (write '$' in the pattern) [word-from-byte]\n",
                         1}),
      tool_case("unused_operand",
                {{"t.dat",
                  "LOAD #|1C\n"
                  "LOAD $|2C $\n"}},
                {"-f", "t.dat", "--check"},
                Expected{"",
                         "t.dat:1: warning: the operand of the '#' at pattern column 6 is never placed: the template "
                         "takes no operand [unused-operand]\n",
                         1}),
      tool_case("shadowed",
                {{"t.dat",
                  "LOAD #|1C #\n"
                  "LOAD #|AA #\n"}},
                {"-f", "t.dat", "--check"},
                Expected{"",
                         "t.dat:1: warning: 'LOAD #' is never chosen: an entry with the same pattern is searched first "
                         "[shadowed]\n"
                         "t.dat:2: note: 'LOAD #|AA #' is searched first\n",
                         1}),
      tool_case("never_chosen",
                {{"t.dat",
                  "LOAD #|1C #\n"
                  "LOAD $|2C $\n"
                  "LOAD $|3C $\n"
                  "X 5|00\n"
                  "X #|01 #\n"
                  "X $|02 $\n"}},
                {"-f", "t.dat", "--check"},
                Expected{"",
                         "t.dat:1: warning: 'LOAD #' is never chosen: two entries searched earlier match every line it "
                         "matches, and only the first two matches are compared [never-chosen]\n"
                         "t.dat:3: note: 'LOAD $|3C $' is the first of them\n"
                         "t.dat:2: note: 'LOAD $|2C $' is the second\n"
                         "t.dat:2: warning: 'LOAD $' is never chosen: an entry with the same pattern is searched first "
                         "[shadowed]\n"
                         "t.dat:3: note: 'LOAD $|3C $' is searched first\n"
                         "t.dat:4: warning: 'X 5' is never chosen: two entries searched earlier match every line it "
                         "matches, and only the first two matches are compared [never-chosen]\n"
                         "t.dat:6: note: 'X $|02 $' is the first of them\n"
                         "t.dat:5: note: 'X #|01 #' is the second\n",
                         1}),
      tool_case(
          "directive_notes_only",
          {{"t.dat",
            "NOP|00\n"
            "ORG $|00 $\n"
            "PAD #|00 #\n"}},
          {"-f", "t.dat", "--check"},
          Expected{
              "",
              "t.dat:2: note: 'ORG $' replaces the built-in directive: 'ORG' lines assemble this template [directive]\n"
              "t.dat:3: note: 'PAD #' takes the 'PAD' lines whose operand fits a byte from the built-in directive "
              "[directive]\n",
              0}),
      tool_case("clean_table",
                {{"t.dat",
                  "* A made-up processor: byte and word loads, a short branch, a jump.\n"
                  "NOP|00\n"
                  "LOAD #|1C #\n"
                  "LOAD $|2C $\n"
                  "BACK $|4E ^\n"
                  "JUMP $|3F %\n"
                  "HALT|FF\n"}},
                {"-f", "t.dat", "--check"}, Expected{"", "", 0}),
      tool_case(
          "newcomers_table", {{"t.dat", newcomer_table}}, {"-f", "t.dat", "--check"},
          Expected{
              "",
              "t.dat:4: warning: line 4 (blank) has no '|' and joins the entry on line 5, whose pattern can then never "
              "match [joined-lines]\n"
              "t.dat:5: note: the entry whose pattern begins on line 4\n"
              "t.dat:4: warning: the template holds the word 'load' (column 6), which reads like a comment; a template "
              "has no comments, and from there on it places 0A [template-comment]\n"
              "t.dat:6: warning: the template's '#' (column 4) takes operand 1, which is the fixed '1' at pattern "
              "column 5, not a marker's operand; it probably means the '#' at pattern column 7 (in a file declared "
              "'*tolvar: extended', a '~' before it steps over the fixed operand) [fixed-operand]\n"
              "t.dat:7: warning: the template's '#' (column 4) takes operand 1, which is the fixed '2' at pattern "
              "column 5, not a marker's operand; it probably means the '#' at pattern column 7 (in a file declared "
              "'*tolvar: extended', a '~' before it steps over the fixed operand) [fixed-operand]\n"
              "t.dat:12: warning: 'c' (column 1) places nothing: a pair begins only with 0-9 or A-F, so lower-case "
              "letters are skipped (write 'C') [skipped-letter]\n"
              "t.dat:12: warning: the last character '9' (column 2) stands alone and places 09 [lone-digit]\n"
              "t.dat:13: warning: 'ff' (column 1) places nothing: a pair begins only with 0-9 or A-F, so lower-case "
              "letters are skipped (write 'FF') [skipped-letter]\n"
              "t.dat:14: warning: the operand of the '#' at pattern column 7 is never placed: the template takes 1 "
              "operand [unused-operand]\n"
              "t.dat:15: warning: the template has 20 characters; only the first 15 are kept: '010203040506070' "
              "[cut-field]\n"
              "t.dat:15: warning: the last character '0' (column 15) stands alone and places 00 [lone-digit]\n"
              "t.dat:15: warning: the operand of the '#' at pattern column 6 is never placed: the template takes no "
              "operand [unused-operand]\n"
              "t.dat:15: warning: the operand of the '#' at pattern column 8 is never placed: the template takes no "
              "operand [unused-operand]\n"
              "t.dat:15: warning: the operand of the '#' at pattern column 10 is never placed: the template takes no "
              "operand [unused-operand]\n"
              "t.dat:16: warning: the template's '#' (column 4) takes the operand of the '$' at pattern column 4, "
              "which matches labels too: a label there ends the run with 'Cannot convert label to byte' [byte-label]\n"
              "t.dat:18: warning: the template takes 1 operand, but a line such as 'POP' holds none: assembling it "
              "ends with 'Missing operand' [missing-operand]\n"
              "t.dat:19: warning: '0' directly after the '#' at column 7 is read as part of the operand: every number "
              "and label there takes it as one more digit; only a $(...) operand leaves it to match [marker-absorbs]\n",
              1},
          Expected{
              "",
              "t.dat:4: warning: line 4 (blank) has no '|' and joins the entry on line 5, whose pattern can then never "
              "match [joined-lines]\n"
              "t.dat:5: note: the entry whose pattern begins on line 4\n"
              "t.dat:4: warning: the template holds the word 'load' (column 6), which reads like a comment; a template "
              "has no comments, and from there on it places 0A [template-comment]\n"
              "t.dat:6: warning: the template's '#' (column 4) takes operand 1, which is the fixed '1' at pattern "
              "column 5, not a marker's operand; it probably means the '#' at pattern column 7 (in a file declared "
              "'*tolvar: extended', a '~' before it steps over the fixed operand) [fixed-operand]\n"
              "t.dat:7: warning: the template's '#' (column 4) takes operand 1, which is the fixed '2' at pattern "
              "column 5, not a marker's operand; it probably means the '#' at pattern column 7 (in a file declared "
              "'*tolvar: extended', a '~' before it steps over the fixed operand) [fixed-operand]\n"
              "t.dat:12: warning: 'c' (column 1) places nothing: a pair begins only with 0-9 or A-F, so lower-case "
              "letters are skipped (write 'C') [skipped-letter]\n"
              "t.dat:12: warning: the last character '9' (column 2) stands alone and places 09 [lone-digit]\n"
              "t.dat:13: warning: 'ff' (column 1) places nothing: a pair begins only with 0-9 or A-F, so lower-case "
              "letters are skipped (write 'FF') [skipped-letter]\n"
              "t.dat:14: warning: the operand of the '#' at pattern column 7 is never placed: the template takes 1 "
              "operand [unused-operand]\n"
              "t.dat:15: warning: the template has 20 characters; only the first 15 are kept: '010203040506070' "
              "[cut-field]\n"
              "t.dat:15: warning: the last character '0' (column 15) stands alone and places 00 [lone-digit]\n"
              "t.dat:15: warning: the operand of the '#' at pattern column 6 is never placed: the template takes no "
              "operand [unused-operand]\n"
              "t.dat:15: warning: the operand of the '#' at pattern column 8 is never placed: the template takes no "
              "operand [unused-operand]\n"
              "t.dat:15: warning: the operand of the '#' at pattern column 10 is never placed: the template takes no "
              "operand [unused-operand]\n"
              "t.dat:16: warning: the template's '#' (column 4) takes the operand of the '$' at pattern column 4, "
              "which matches labels too: a label there ends the run with 'Cannot convert label to byte' [byte-label]\n"
              "t.dat:18: warning: the template takes 1 operand, but a line such as 'POP' holds none: assembling it "
              "ends with 'Missing operand' [missing-operand]\n"
              "t.dat:19: warning: '0' directly after the '#' at column 7 is read as part of the operand: every operand "
              "there takes it as one more digit, so the entry never matches [marker-absorbs]\n",
              1}),
      tool_case("shadowed_across_files", {{"a.dat", "LOAD #|1C #\n"}, {"b.dat", "LOAD #|AA #\n"}},
                {"-f", "a.dat", "-f", "b.dat", "--check"},
                Expected{"",
                         "a.dat:1: warning: 'LOAD #' is never chosen: an entry with the same pattern is searched first "
                         "[shadowed]\n"
                         "b.dat:1: note: 'LOAD #|AA #' is searched first\n",
                         1}),
      tool_case("ignored_kinds_are_not_reported",
                {{"t.dat",
                  "X|C9 1\n"
                  "Y|c9\n"}},
                {"-f", "t.dat", "--check-ignore", "lone-digit", "--check-ignore", "skipped-letter", "--check"},
                Expected{"", "", 0}),
      tool_case(
          "ignore_after_check_is_never_read", {{"t.dat", "X|C9 1\n"}},
          {"-f", "t.dat", "--check", "--check-ignore", "lone-digit"},
          Expected{"", "t.dat:1: warning: the last character '1' (column 4) stands alone and places 01 [lone-digit]\n",
                   1}),
      tool_case("check_ignore_of_an_unknown_kind", {{"t.dat", "X|C9 1\n"}},
                {"-f", "t.dat", "--check-ignore", "lone", "--check"},
                Expected{"",
                         "Unknown check kind: lone\n"
                         "\"tolvar -?\" for help\n",
                         1}),
      tool_case("check_ignore_without_a_kind", {{"t.dat", "X|C9 1\n"}}, {"-f", "t.dat", "--check-ignore"},
                Expected{"",
                         "Missing check kind after --check-ignore\n"
                         "\"tolvar -?\" for help\n",
                         1}),
      tool_case(
          "check_reads_default_dat", {{"default.dat", "X|C9 1\n"}}, {"--check"},
          Expected{
              "", "default.dat:1: warning: the last character '1' (column 4) stands alone and places 01 [lone-digit]\n",
              1}),
      tool_case(
          "check_sees_only_the_files_before_it", {{"a.dat", "X|C9 1\n"}, {"b.dat", "Y|C9 2\n"}},
          {"-f", "a.dat", "--check", "-f", "b.dat"},
          Expected{"", "a.dat:1: warning: the last character '1' (column 4) stands alone and places 01 [lone-digit]\n",
                   1}),
      tool_case("check_uses_the_comment_delimiter_in_force",
                {{"t.dat",
                  "A;B|00\n"
                  "A//B|01\n"}},
                {"-f", "t.dat", "-C", ";", "--check"},
                Expected{"",
                         "t.dat:1: warning: the pattern holds the comment delimiter ';' at column 2, where every "
                         "source line is cut [unmatchable]\n",
                         1}),
      tool_case(
          "shipped_tables_together",
          {source_file("z80.dat", "tables/z80.dat"), source_file("z80-index-bits.dat", "tables/z80-index-bits.dat")},
          {"-f", "z80.dat", "-f", "z80-index-bits.dat", "--check"}, Expected{"", "", 0}),
  };
}

// `line` written `count` times.
std::string repeated(const std::string& line, int count) {
  std::string text;
  for (int k = 0; k < count; ++k) text += line;
  return text;
}

std::vector<E2ECase> explain_cases() {
  // A signed byte field given a value outside -128..127: a warning, and
  // under --strict the end of the run.
  const std::string signed_warns =
      "line 'LDX 200'\n"
      "  matches, in search order:\n"
      "    x.dat:2 'LDX $' score 3: candidate 1\n"
      "  chosen: x.dat:2 'LDX $|DD 7E +'\n"
      "  operands: 1 '200' (column 5)\n"
      "  template 'DD 7E +':\n"
      "    'DD' places DD\n"
      "    '7E' places 7E\n"
      "    '+' takes operand 1 '200' as a signed byte (-128..127) and places C8\n"
      "  assembling it warns: Value out of range for a signed byte field\n"
      "  bytes: DD 7E C8\n";
  const std::string signed_fails =
      "line 'LDX -129'\n"
      "  matches, in search order:\n"
      "    x.dat:2 'LDX $' score 3: candidate 1\n"
      "  chosen: x.dat:2 'LDX $|DD 7E +'\n"
      "  operands: 1 '-129' (column 5)\n"
      "  template 'DD 7E +':\n"
      "    'DD' places DD\n"
      "    '7E' places 7E\n"
      "    '+' takes operand 1 '-129' as a signed byte (-128..127)\n"
      "  assembling it ends the run: Fatal error: Value out of range for a signed byte field\n";
  return {
      // 8051 immediates are written '=': the two entries of 'MOV A,' come
      // first, though twelve 'MOV #,...' entries are searched before them.
      tool_case("nearest_entries_first", {source_file("8051.dat", "tables/8051.dat")},
                {"-f", "8051.dat", "--explain", "MOV A,#10"},
                Expected{"line 'MOV A,#10'\n"
                         "  no entry matches (Illegal opcode)\n"
                         "  the nearest entries, closest first:\n"
                         "    8051.dat:164 'MOV A,#': the '#' finds no operand at column 7 ('#')\n"
                         "    8051.dat:163 'MOV A,=#': the line has '#' where the pattern has '=' (column 7)\n"
                         "    8051.dat:168 'MOV A,R1': the line has '#' where the pattern has 'R' (column 7)\n"
                         "    8051.dat:167 'MOV A,R0': the line has '#' where the pattern has 'R' (column 7)\n"
                         "    8051.dat:165 'MOV A,@R0': the line has '#' where the pattern has '@' (column 7)\n"
                         "    8051.dat:174 'MOV A,R7': the line has '#' where the pattern has 'R' (column 7)\n"
                         "    8051.dat:173 'MOV A,R6': the line has '#' where the pattern has 'R' (column 7)\n"
                         "    8051.dat:172 'MOV A,R5': the line has '#' where the pattern has 'R' (column 7)\n"
                         "    8051.dat:171 'MOV A,R4': the line has '#' where the pattern has 'R' (column 7)\n"
                         "    8051.dat:170 'MOV A,R3': the line has '#' where the pattern has 'R' (column 7)\n"
                         "    and 47 more\n",
                         "", 1}),
      // The gnu-form hints come from the same ranking: the entry that only
      // the byte operand keeps from matching, though searched second; the
      // others differ after it too and are not said to match.
      tool_case("hints_name_the_nearest_entry",
                {{"t.dat",
                  "LD #,B|01 #\n"
                  "LD #,A|02 #\n"
                  "LD #,C|03 #\n"},
                 {"prog.asm", "LD 300,A\n"}},
                {"-f", "t.dat", "--gnu-errors", "--source", "prog.asm"},
                Expected{"",
                         "prog.asm:1:1: error: Illegal opcode\n"
                         "LD 300,A\n"
                         "^~~~~~~~\n"
                         "prog.asm:1:1: note: 'LD #,A' (t.dat:2) would match, but 300 does not fit a byte\n",
                         1}),
      // A thousand alike entries: ten of each list are shown, the rest
      // counted; the entry searched last but agreeing furthest comes first.
      tool_case("lists_of_many_alike_entries",
                {{"t.dat", "LOAD #,X|2C #\n" + repeated("LOAD #|1C #\n", 1000)}},
                {"-f", "t.dat", "--explain", "LOAD 7", "--explain", "LOAD 7,Y"},
                Expected{"line 'LOAD 7'\n"
                         "  matches, in search order:\n"
                         "    t.dat:1001 'LOAD #' score 2: candidate 1\n"
                         "    t.dat:1000 'LOAD #' score 2: candidate 2, no lower score than candidate 1\n"
                         "    t.dat:999 'LOAD #' score 2: not considered\n"
                         "    t.dat:998 'LOAD #' score 2: not considered\n"
                         "    t.dat:997 'LOAD #' score 2: not considered\n"
                         "    t.dat:996 'LOAD #' score 2: not considered\n"
                         "    t.dat:995 'LOAD #' score 2: not considered\n"
                         "    t.dat:994 'LOAD #' score 2: not considered\n"
                         "    t.dat:993 'LOAD #' score 2: not considered\n"
                         "    t.dat:992 'LOAD #' score 2: not considered\n"
                         "    and 990 more\n"
                         "  chosen: t.dat:1001 'LOAD #|1C #'\n"
                         "  operands: 1 '7' (column 6)\n"
                         "  template '1C #':\n"
                         "    '1C' places 1C\n"
                         "    '#' takes operand 1 '7' and places 07\n"
                         "  bytes: 1C 07\n"
                         "line 'LOAD 7,Y'\n"
                         "  no entry matches (Illegal opcode)\n"
                         "  the nearest entries, closest first:\n"
                         "    t.dat:1 'LOAD #,X': the line has 'Y' where the pattern has 'X' (column 8)\n"
                         "    t.dat:1001 'LOAD #': the pattern ends where the line goes on with ',Y'\n"
                         "    t.dat:1000 'LOAD #': the pattern ends where the line goes on with ',Y'\n"
                         "    t.dat:999 'LOAD #': the pattern ends where the line goes on with ',Y'\n"
                         "    t.dat:998 'LOAD #': the pattern ends where the line goes on with ',Y'\n"
                         "    t.dat:997 'LOAD #': the pattern ends where the line goes on with ',Y'\n"
                         "    t.dat:996 'LOAD #': the pattern ends where the line goes on with ',Y'\n"
                         "    t.dat:995 'LOAD #': the pattern ends where the line goes on with ',Y'\n"
                         "    t.dat:994 'LOAD #': the pattern ends where the line goes on with ',Y'\n"
                         "    t.dat:993 'LOAD #': the pattern ends where the line goes on with ',Y'\n"
                         "    and 991 more\n",
                         "", 1}),
      tool_case("made_up_byte_and_word_forms", {source_file("m.dat", "examples/made-up/made-up.dat")},
                {"-f", "m.dat", "--explain", "LOAD 200", "--explain", "LOAD 300", "--explain", "LOAD $(4*100)"},
                Expected{"line 'LOAD 200'\n"
                         "  matches, in search order:\n"
                         "    m.dat:4 'LOAD $' score 3: candidate 1\n"
                         "    m.dat:3 'LOAD #' score 2: candidate 2, the lower score: chosen\n"
                         "  chosen: m.dat:3 'LOAD #|1C #'\n"
                         "  operands: 1 '200' (column 6)\n"
                         "  template '1C #':\n"
                         "    '1C' places 1C\n"
                         "    '#' takes operand 1 '200' and places C8\n"
                         "  bytes: 1C C8\n"
                         "line 'LOAD 300'\n"
                         "  matches, in search order:\n"
                         "    m.dat:4 'LOAD $' score 3: candidate 1\n"
                         "  chosen: m.dat:4 'LOAD $|2C $'\n"
                         "  operands: 1 '300' (column 6)\n"
                         "  template '2C $':\n"
                         "    '2C' places 2C\n"
                         "    '$' takes operand 1 '300' and places 2C 01\n"
                         "  bytes: 2C 2C 01\n"
                         "line 'LOAD $(4*100)'\n"
                         "  matches, in search order:\n"
                         "    m.dat:4 'LOAD $' score 3: candidate 1\n"
                         "    m.dat:3 'LOAD #' score 2: candidate 2, the lower score: chosen\n"
                         "  chosen: m.dat:3 'LOAD #|1C #'\n"
                         "  operands: 1 '$(4*100)' (column 6)\n"
                         "  template '1C #':\n"
                         "    '1C' places 1C\n"
                         "    '#' takes operand 1 '$(4*100)': a byte fix-up fills 1 byte after the pass\n"
                         "  bytes: 1C ??\n",
                         "", 0},
                Expected{"line 'LOAD 200'\n"
                         "  matches, in search order:\n"
                         "    m.dat:4 'LOAD $' score 3: candidate 1\n"
                         "  chosen: m.dat:4 'LOAD $|2C $'\n"
                         "  operands: 1 '200' (column 6)\n"
                         "  template '2C $':\n"
                         "    '2C' places 2C\n"
                         "    '$' takes operand 1 '200' and places C8 00\n"
                         "  bytes: 2C C8 00\n"
                         "line 'LOAD 300'\n"
                         "  matches, in search order:\n"
                         "    m.dat:4 'LOAD $' score 3: candidate 1\n"
                         "  chosen: m.dat:4 'LOAD $|2C $'\n"
                         "  operands: 1 '300' (column 6)\n"
                         "  template '2C $':\n"
                         "    '2C' places 2C\n"
                         "    '$' takes operand 1 '300' and places 2C 01\n"
                         "  bytes: 2C 2C 01\n"
                         "line 'LOAD $(4*100)'\n"
                         "  no entry matches (Illegal opcode)\n"
                         "  the nearest entries, closest first:\n"
                         "    m.dat:4 'LOAD $': the pattern ends where the line goes on with '(4*100)'\n"
                         "    m.dat:3 'LOAD #': the pattern ends where the line goes on with '(4*100)'\n",
                         "", 1}),
      tool_case(
          "made_up_labels_and_branches", {source_file("m.dat", "examples/made-up/made-up.dat")},
          {"-f", "m.dat", "--explain", "@TOP:   JUMP @TOP  // forever", "--explain", "BACK $100", "--explain",
           "LOAD @DATA"},
          Expected{
              "line '@TOP: JUMP @TOP' (from '@TOP:   JUMP @TOP  // forever')\n"
              "  defines the label '@TOP'; the instruction is 'JUMP @TOP'\n"
              "  matches, in search order:\n"
              "    m.dat:6 'JUMP $' score 3: candidate 1\n"
              "  chosen: m.dat:6 'JUMP $|3F %'\n"
              "  operands: 1 '@TOP' (column 6)\n"
              "  template '3F %':\n"
              "    '3F' places 3F\n"
              "    '%' takes operand 1 '@TOP': placeholder FF FF; a displacement fix-up fills 2 bytes after the pass\n"
              "  bytes: 3F FF FF\n"
              "line 'BACK $100'\n"
              "  matches, in search order:\n"
              "    m.dat:5 'BACK $' score 3: candidate 1\n"
              "  chosen: m.dat:5 'BACK $|4E ^'\n"
              "  operands: 1 '$100' (column 6)\n"
              "  template '4E ^':\n"
              "    '4E' places 4E\n"
              "    '^' takes operand 1 '$100' and places FE\n"
              "  bytes: 4E FE\n"
              "line 'LOAD @DATA'\n"
              "  matches, in search order:\n"
              "    m.dat:4 'LOAD $' score 3: candidate 1\n"
              "  chosen: m.dat:4 'LOAD $|2C $'\n"
              "  operands: 1 '@DATA' (column 6)\n"
              "  template '2C $':\n"
              "    '2C' places 2C\n"
              "    '$' takes operand 1 '@DATA': a word fix-up fills 2 bytes after the pass\n"
              "  bytes: 2C ?? ??\n",
              "", 0}),
      tool_case("made_up_no_match", {source_file("m.dat", "examples/made-up/made-up.dat")},
                {"-f", "m.dat", "--explain", "LOAD @X,1", "--explain", "LOAD\t5", "--explain", "STORE 5"},
                Expected{"line 'LOAD @X,1'\n"
                         "  no entry matches (Illegal opcode)\n"
                         "  the nearest entries, closest first:\n"
                         "    m.dat:4 'LOAD $': the pattern ends where the line goes on with ',1'\n"
                         "    m.dat:3 'LOAD #': @X is a label, which a byte operand never takes\n"
                         "line 'LOAD\\t5'\n"
                         "  no entry matches (Illegal opcode)\n"
                         "  the nearest entries, closest first:\n"
                         "    m.dat:4 'LOAD $': the line has '\\t' where the pattern has ' ' (column 5)\n"
                         "    m.dat:3 'LOAD #': the line has '\\t' where the pattern has ' ' (column 5)\n"
                         "  the line holds a tab, which is not white space to the patterns: write spaces\n"
                         "line 'STORE 5'\n"
                         "  no entry matches (Illegal opcode)\n"
                         "  no entry's mnemonic begins the line\n",
                         "", 1}),
      tool_case("made_up_directive_and_empty_lines", {source_file("m.dat", "examples/made-up/made-up.dat")},
                {"-f", "m.dat", "--explain", "PAD 4, NOP", "--explain", "// only a comment", "--explain", "@L:"},
                Expected{"line 'PAD 4, NOP'\n"
                         "  matches, in search order:\n"
                         "    built in 'PAD $, NOP' score 3: candidate 1\n"
                         "  chosen: built in 'PAD $, NOP|.'\n"
                         "  operands: 1 '4' (column 5)\n"
                         "  a built-in directive, performed with operand 1; it has no template\n"
                         "line '' (from '// only a comment')\n"
                         "  no instruction: the line places nothing\n"
                         "line '@L:'\n"
                         "  defines the label '@L'; the instruction is ''\n"
                         "  no instruction: the line places nothing\n",
                         "", 0}),
      tool_case(
          "made_up_errors_of_the_line", {source_file("m.dat", "examples/made-up/made-up.dat")},
          {"-f", "m.dat", "--explain", "LOAD 70000", "--explain", "@L NOP", "--explain",
           "DB 11111111111111111111111111111111111111111111111111111111111111111111111111111111"},
          Expected{"line 'LOAD 70000'\n"
                   "  matches, in search order:\n"
                   "    m.dat:4 'LOAD $' score 3: candidate 1\n"
                   "  chosen: m.dat:4 'LOAD $|2C $'\n"
                   "  operands: 1 '70000' (column 6)\n"
                   "  template '2C $':\n"
                   "    '2C' places 2C\n"
                   "    '$' takes operand 1 '70000'\n"
                   "  assembling it ends the run: Fatal error: Numeric literal too long\n"
                   "line '@L NOP'\n"
                   "  a line that begins with '@' defines a label and needs a ':' (Label without terminating :)\n"
                   "line 'DB 11111111111111111111111111111111111111111111111111111111111111111111111111111111'\n"
                   "  the line has 83 characters; a source line holds at most 79 (Length of input line too long)\n",
                   "", 1}),
      tool_case(
          "explain_follows_the_options_in_force", {source_file("m.dat", "examples/made-up/made-up.dat")},
          {"-f", "m.dat", "-b", "--explain", "LOAD 300", "--little-endian", "-C", ";", "--explain", "LOAD 300 ; // c"},
          Expected{"line 'LOAD 300'\n"
                   "  matches, in search order:\n"
                   "    m.dat:4 'LOAD $' score 3: candidate 1\n"
                   "  chosen: m.dat:4 'LOAD $|2C $'\n"
                   "  operands: 1 '300' (column 6)\n"
                   "  template '2C $':\n"
                   "    '2C' places 2C\n"
                   "    '$' takes operand 1 '300' and places 01 2C\n"
                   "  bytes: 2C 01 2C\n"
                   "line 'LOAD 300' (from 'LOAD 300 ; // c')\n"
                   "  matches, in search order:\n"
                   "    m.dat:4 'LOAD $' score 3: candidate 1\n"
                   "  chosen: m.dat:4 'LOAD $|2C $'\n"
                   "  operands: 1 '300' (column 6)\n"
                   "  template '2C $':\n"
                   "    '2C' places 2C\n"
                   "    '$' takes operand 1 '300' and places 2C 01\n"
                   "  bytes: 2C 2C 01\n",
                   "", 0}),
      tool_case("explain_without_a_text", {source_file("m.dat", "examples/made-up/made-up.dat")},
                {"-f", "m.dat", "--explain"},
                Expected{"",
                         "Missing text after --explain\n"
                         "\"tolvar -?\" for help\n",
                         1}),
      tool_case("explain_then_check", {source_file("m.dat", "examples/made-up/made-up.dat")},
                {"-f", "m.dat", "--explain", "NOP", "--check"},
                Expected{"line 'NOP'\n"
                         "  matches, in search order:\n"
                         "    m.dat:2 'NOP' score 1: exact match, chosen at once\n"
                         "  chosen: m.dat:2 'NOP|00'\n"
                         "  operands: none\n"
                         "  template '00':\n"
                         "    '00' places 00\n"
                         "  bytes: 00\n",
                         "", 0}),
      tool_case("newcomers_fixed_operand", {{"t.dat", newcomer_table}},
                {"-f", "t.dat", "--explain", "LD R1,5", "--explain", "LDI 7"},
                Expected{"line 'LD R1,5'\n"
                         "  matches, in search order:\n"
                         "    t.dat:6 'LD R1,#' score 2: candidate 1\n"
                         "  chosen: t.dat:6 'LD R1,#|3E #'\n"
                         "  operands: 1 '1' (column 5), 2 '5' (column 7)\n"
                         "  template '3E #':\n"
                         "    '3E' places 3E\n"
                         "    '#' takes operand 1 '1' and places 01\n"
                         "  bytes: 3E 01\n"
                         "line 'LDI 7'\n"
                         "  no entry matches (Illegal opcode)\n"
                         "  the nearest entries, closest first:\n"
                         "    t.dat:7 'LD R2,#': the line has 'I' where the pattern has ' ' (column 3)\n"
                         "    t.dat:6 'LD R1,#': the line has 'I' where the pattern has ' ' (column 3)\n",
                         "", 1}),
      tool_case(
          "z80_index_and_relative", {source_file("z80.dat", "tables/z80.dat")},
          {"-f", "z80.dat", "--explain", "LD A,(IX+5)", "--explain", "LD A,(IX-5)", "--explain", "JR NZ,@LOOP",
           "--explain", "LD A,200"},
          Expected{
              "line 'LD A,(IX+5)'\n"
              "  matches, in search order:\n"
              "    z80.dat:150 'LD A,(IX+#)' score 2: candidate 1\n"
              "  chosen: z80.dat:150 'LD A,(IX+#)|DD 7E +'\n"
              "  operands: 1 '5' (column 10)\n"
              "  template 'DD 7E +':\n"
              "    'DD' places DD\n"
              "    '7E' places 7E\n"
              "    '+' takes operand 1 '5' as a signed byte (-128..127) and places 05\n"
              "  bytes: DD 7E 05\n"
              "line 'LD A,(IX-5)'\n"
              "  matches, in search order:\n"
              "    z80.dat:151 'LD A,(IX-#)' score 2: candidate 1\n"
              "  chosen: z80.dat:151 'LD A,(IX-#)|DD 7E +'\n"
              "  operands: 1 '-5' (column 9)\n"
              "  template 'DD 7E +':\n"
              "    'DD' places DD\n"
              "    '7E' places 7E\n"
              "    '+' takes operand 1 '-5' as a signed byte (-128..127) and places FB\n"
              "  bytes: DD 7E FB\n"
              "line 'JR NZ,@LOOP'\n"
              "  matches, in search order:\n"
              "    z80.dat:1278 'JR NZ,$' score 3: candidate 1\n"
              "  chosen: z80.dat:1278 'JR NZ,$|20 ^'\n"
              "  operands: 1 '@LOOP' (column 7)\n"
              "  template '20 ^':\n"
              "    '20' places 20\n"
              "    '^' takes operand 1 '@LOOP': placeholder FF; a displacement fix-up fills 1 byte after the pass\n"
              "  bytes: 20 FF\n"
              "line 'LD A,200'\n"
              "  matches, in search order:\n"
              "    z80.dat:120 'LD A,#' score 2: candidate 1\n"
              "  chosen: z80.dat:120 'LD A,#|3E #'\n"
              "  operands: 1 '200' (column 6)\n"
              "  template '3E #':\n"
              "    '3E' places 3E\n"
              "    '#' takes operand 1 '200' and places C8\n"
              "  bytes: 3E C8\n",
              "", 0},
          Expected{
              "line 'LD A,(IX+5)'\n"
              "  matches, in search order:\n"
              "    z80.dat:150 'LD A,(IX+#)' score 2: candidate 1\n"
              "  chosen: z80.dat:150 'LD A,(IX+#)|DD 7E +'\n"
              "  operands: 1 '5' (column 10)\n"
              "  template 'DD 7E +':\n"
              "    'DD' places DD\n"
              "    '7E' places 7E\n"
              "    '+' takes operand 1 '5' as a signed byte (-128..127) and places 05\n"
              "  bytes: DD 7E 05\n"
              "line 'LD A,(IX-5)'\n"
              "  matches, in search order:\n"
              "    z80.dat:151 'LD A,(IX-#)' score 2: candidate 1\n"
              "  chosen: z80.dat:151 'LD A,(IX-#)|DD 7E +'\n"
              "  operands: 1 '-5' (column 9)\n"
              "  template 'DD 7E +':\n"
              "    'DD' places DD\n"
              "    '7E' places 7E\n"
              "    '+' takes operand 1 '-5' as a signed byte (-128..127) and places FB\n"
              "  bytes: DD 7E FB\n"
              "line 'JR NZ,@LOOP'\n"
              "  matches, in search order:\n"
              "    z80.dat:1278 'JR NZ,$' score 3: candidate 1\n"
              "  chosen: z80.dat:1278 'JR NZ,$|20 ^'\n"
              "  operands: 1 '@LOOP' (column 7)\n"
              "  template '20 ^':\n"
              "    '20' places 20\n"
              "    '^' takes operand 1 '@LOOP': placeholder FF; a displacement fix-up fills 1 byte after the pass\n"
              "  bytes: 20 FF\n"
              "line 'LD A,200'\n"
              "  no entry matches (Illegal opcode)\n"
              "  the nearest entries, closest first:\n"
              "    z80.dat:120 'LD A,#': 200 does not fit a byte\n"
              "    z80.dat:123 'LD A,($)': the line has '2' where the pattern has '(' (column 6)\n"
              "    z80.dat:274 'LD A,IYL': the line has '2' where the pattern has 'I' (column 6)\n"
              "    z80.dat:273 'LD A,IYH': the line has '2' where the pattern has 'I' (column 6)\n"
              "    z80.dat:201 'LD A,IXL': the line has '2' where the pattern has 'I' (column 6)\n"
              "    z80.dat:200 'LD A,IXH': the line has '2' where the pattern has 'I' (column 6)\n"
              "    z80.dat:128 'LD A,R': the line has '2' where the pattern has 'R' (column 6)\n"
              "    z80.dat:127 'LD A,I': the line has '2' where the pattern has 'I' (column 6)\n"
              "    z80.dat:112 'LD A,A': the line has '2' where the pattern has 'A' (column 6)\n"
              "    z80.dat:110 'LD A,L': the line has '2' where the pattern has 'L' (column 6)\n"
              "    and 234 more\n",
              "", 1}),
      tool_case("z80_near_misses", {source_file("z80.dat", "tables/z80.dat")},
                {"-f", "z80.dat", "--explain", "LD A,(IX+300)", "--explain", "LD A,(IX-$05)"},
                Expected{"line 'LD A,(IX+300)'\n"
                         "  no entry matches (Illegal opcode)\n"
                         "  the nearest entries, closest first:\n"
                         "    z80.dat:150 'LD A,(IX+#)': 300 does not fit a byte\n"
                         "    z80.dat:151 'LD A,(IX-#)': the line has '+' where the pattern has '-' (column 9)\n"
                         "    z80.dat:152 'LD A,(IX)': the line has '+' where the pattern has ')' (column 9)\n"
                         "    z80.dat:223 'LD A,(IY+#)': the line has 'X' where the pattern has 'Y' (column 8)\n"
                         "    z80.dat:224 'LD A,(IY-#)': the line has 'X' where the pattern has 'Y' (column 8)\n"
                         "    z80.dat:225 'LD A,(IY)': the line has 'X' where the pattern has 'Y' (column 8)\n"
                         "    z80.dat:123 'LD A,($)': the line has 'I' where the pattern has ')' (column 7)\n"
                         "    z80.dat:122 'LD A,(DE)': the line has 'I' where the pattern has 'D' (column 7)\n"
                         "    z80.dat:121 'LD A,(BC)': the line has 'I' where the pattern has 'B' (column 7)\n"
                         "    z80.dat:111 'LD A,(HL)': the line has 'I' where the pattern has 'H' (column 7)\n"
                         "    and 234 more\n"
                         "line 'LD A,(IX-$05)'\n"
                         "  matches, in search order:\n"
                         "    z80.dat:151 'LD A,(IX-#)' score 2: candidate 1\n"
                         "  chosen: z80.dat:151 'LD A,(IX-#)|DD 7E +'\n"
                         "  operands: 1 '-' (column 9), 2 '$05' (column 10)\n"
                         "  template 'DD 7E +':\n"
                         "    'DD' places DD\n"
                         "    '7E' places 7E\n"
                         "    '+' takes operand 1 '-' as a signed byte (-128..127) and places 00\n"
                         "  bytes: DD 7E 00\n",
                         "", 1}),
      tool_case("signed_byte_field",
                {{"x.dat",
                  "*tolvar: extended\n"
                  "LDX $|DD 7E +\n"
                  "LD A,(IX+#)|DD 7E +\n"}},
                {"-f", "x.dat", "--explain", "LDX 200", "--explain", "LD A,(IX+$(2*3))", "--strict", "--explain",
                 "LDX -129"},
                Expected{signed_warns +
                             "line 'LD A,(IX+$(2*3))'\n"
                             "  matches, in search order:\n"
                             "    x.dat:3 'LD A,(IX+#)' score 2: candidate 1\n"
                             "  chosen: x.dat:3 'LD A,(IX+#)|DD 7E +'\n"
                             "  operands: 1 '$(2*3)' (column 10)\n"
                             "  template 'DD 7E +':\n"
                             "    'DD' places DD\n"
                             "    '7E' places 7E\n"
                             "    '+' takes operand 1 '$(2*3)' as a signed byte (-128..127): a signed byte fix-up fills "
                             "1 byte after the pass\n"
                             "  bytes: DD 7E ??\n" +
                             signed_fails,
                         "", 1},
                Expected{signed_warns +
                             "line 'LD A,(IX+$(2*3))'\n"
                             "  no entry matches (Illegal opcode)\n"
                             "  the nearest entries, closest first:\n"
                             "    x.dat:3 'LD A,(IX+#)': the line has '(' where the pattern has ')' (column 11)\n" +
                             signed_fails,
                         "", 1}),
      // "&": the pattern marker that takes only values too wide for a word,
      // the template's 24-bit field and its fix-up.
      tool_case("long_marker_and_field", {{"x.dat", "*tolvar: extended\nJMP &|DC &\nJML $|5C &\n"}},
                {"-f", "x.dat", "--explain", "JMP 5", "--explain", "JML @L"},
                Expected{"line 'JMP 5'\n"
                         "  no entry matches (Illegal opcode)\n"
                         "  the nearest entries, closest first:\n"
                         "    x.dat:2 'JMP &': 5 fits 16 bits, and '&' takes only a wider value\n"
                         "line 'JML @L'\n"
                         "  matches, in search order:\n"
                         "    x.dat:3 'JML $' score 3: candidate 1\n"
                         "  chosen: x.dat:3 'JML $|5C &'\n"
                         "  operands: 1 '@L' (column 5)\n"
                         "  template '5C &':\n"
                         "    '5C' places 5C\n"
                         "    '&' takes operand 1 '@L': a 24-bit fix-up fills 3 bytes after the pass\n"
                         "  bytes: 5C ?? ?? ??\n",
                         "", 1}),
      tool_case(
          "z80_index_bits_exact_match",
          {source_file("z80.dat", "tables/z80.dat"), source_file("z80-index-bits.dat", "tables/z80-index-bits.dat")},
          {"-f", "z80.dat", "-f", "z80-index-bits.dat", "--explain", "BIT 5,(IY+1)"},
          Expected{"line 'BIT 5,(IY+1)'\n"
                   "  matches, in search order:\n"
                   "    z80-index-bits.dat:3340 'BIT 5,(IY+1)' score 1: exact match, chosen at once\n"
                   "  chosen: z80-index-bits.dat:3340 'BIT 5,(IY+1)|FD CB 01 6E'\n"
                   "  operands: 1 '5' (column 5), 2 '1' (column 11)\n"
                   "  template 'FD CB 01 6E':\n"
                   "    'FD' places FD\n"
                   "    'CB' places CB\n"
                   "    '01' places 01\n"
                   "    '6E' places 6E\n"
                   "  bytes: FD CB 01 6E\n",
                   "", 0}),
      tool_case("m6502_zero_page_or_absolute", {source_file("6502.dat", "tables/6502.dat")},
                {"-f", "6502.dat", "--explain", "LDA $80", "--explain", "LDA @TABLE,X", "--explain", "LDA =$10"},
                Expected{"line 'LDA $80'\n"
                         "  matches, in search order:\n"
                         "    6502.dat:74 'LDA $' score 3: candidate 1\n"
                         "    6502.dat:72 'LDA #' score 2: candidate 2, the lower score: chosen\n"
                         "  chosen: 6502.dat:72 'LDA #|A5 #'\n"
                         "  operands: 1 '$80' (column 5)\n"
                         "  template 'A5 #':\n"
                         "    'A5' places A5\n"
                         "    '#' takes operand 1 '$80' and places 80\n"
                         "  bytes: A5 80\n"
                         "line 'LDA @TABLE,X'\n"
                         "  matches, in search order:\n"
                         "    6502.dat:75 'LDA $,X' score 3: candidate 1\n"
                         "  chosen: 6502.dat:75 'LDA $,X|BD $'\n"
                         "  operands: 1 '@TABLE' (column 5)\n"
                         "  template 'BD $':\n"
                         "    'BD' places BD\n"
                         "    '$' takes operand 1 '@TABLE': a word fix-up fills 2 bytes after the pass\n"
                         "  bytes: BD ?? ??\n"
                         "line 'LDA =$10'\n"
                         "  matches, in search order:\n"
                         "    6502.dat:71 'LDA =#' score 2: candidate 1\n"
                         "  chosen: 6502.dat:71 'LDA =#|A9 #'\n"
                         "  operands: 1 '$10' (column 6)\n"
                         "  template 'A9 #':\n"
                         "    'A9' places A9\n"
                         "    '#' takes operand 1 '$10' and places 10\n"
                         "  bytes: A9 10\n",
                         "", 0},
                Expected{"line 'LDA $80'\n"
                         "  matches, in search order:\n"
                         "    6502.dat:74 'LDA $' score 3: candidate 1\n"
                         "  chosen: 6502.dat:74 'LDA $|AD $'\n"
                         "  operands: 1 '$80' (column 5)\n"
                         "  template 'AD $':\n"
                         "    'AD' places AD\n"
                         "    '$' takes operand 1 '$80' and places 80 00\n"
                         "  bytes: AD 80 00\n"
                         "line 'LDA @TABLE,X'\n"
                         "  matches, in search order:\n"
                         "    6502.dat:75 'LDA $,X' score 3: candidate 1\n"
                         "  chosen: 6502.dat:75 'LDA $,X|BD $'\n"
                         "  operands: 1 '@TABLE' (column 5)\n"
                         "  template 'BD $':\n"
                         "    'BD' places BD\n"
                         "    '$' takes operand 1 '@TABLE': a word fix-up fills 2 bytes after the pass\n"
                         "  bytes: BD ?? ??\n"
                         "line 'LDA =$10'\n"
                         "  matches, in search order:\n"
                         "    6502.dat:71 'LDA =#' score 2: candidate 1\n"
                         "  chosen: 6502.dat:71 'LDA =#|A9 #'\n"
                         "  operands: 1 '$10' (column 6)\n"
                         "  template 'A9 #':\n"
                         "    'A9' places A9\n"
                         "    '#' takes operand 1 '$10' and places 10\n"
                         "  bytes: A9 10\n",
                         "", 0}),
  };
}

class TableTools : public testing::TestWithParam<E2ECase> {};

TEST_P(TableTools, ReportsAsExpected) { check_case_on_both(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Check, TableTools, testing::ValuesIn(check_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Explain, TableTools, testing::ValuesIn(explain_cases()), CaseName());

}  // namespace
}  // namespace tolvar::e2e
