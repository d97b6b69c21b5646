// Argument files end to end: --args-file reads one argument a line in place
// of the option, with comments, blank lines and spaces around an argument
// dropped; relative table names and directories are taken from the file's
// folder; nesting, missing values and unreadable files.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

// Puts one fixed set of files around every case, so that cases differ only in arguments and
// expectation. The opcode tells which table was loaded: A1 is proj/t.dat, B1 is lib/only-here.dat,
// and 1C is the t.dat at the top.
E2ECase run_with(std::string name, std::vector<std::string> args, Expected expected) {
  E2ECase test_case;
  test_case.name = std::move(name);
  test_case.args = std::move(args);
  test_case.expected = std::move(expected);
  // The operand 5 comes out as 05 with all three tables, so only the first byte varies.
  test_case.stdin_bytes = "LOAD 5\n";
  // plain.args mixes a comment, a blank line, tabs and a carriage return around its two arguments.
  // loop.args names itself, so only a bound on nesting can end it. The last value of dir.args
  // makes it a directory.
  test_case.files = {
      {"t.dat", made_up_dat},
      {"lib/only-here.dat", "LOAD #|B1 #\n"},
      {"proj/t.dat", "LOAD #|A1 #\n"},
      {"plain.args", "# the made-up table\n\n  -f \r\n\tt.dat\t\n   # an indented comment\n"},
      {"proj/here.args", "-f\nt.dat\n"},
      {"proj/searched.args", "-I\n../lib\n-f\nonly-here.dat\n"},
      {"proj/outside.args", "-f\n./t.dat\n"},
      {"proj/sub/nested.args", "--args-file\n../here.args\n"},
      {"loop.args", "--args-file\nloop.args\n"},
      {"screen.args", "--version-number\n"},
      {"bad.args", "-f\nt.dat\n-x\n"},
      {"short.args", "-f\n"},
      {"one-line.args", "-f t.dat\n"},
      {"dir.args", "", true},
  };
  return test_case;
}

// In searched.args, ../lib counts from proj and so means lib; only-here.dat is not in proj and is
// found there. nested.args reaches ../here.args from proj/sub, and the t.dat named in that file is
// still taken from proj, hence A1. The -x after screen.args would be rejected, but the version
// option before it ends the run with status 0.
std::vector<E2ECase> argument_file_cases() {
  return {
      run_with("comments_blanks_and_spaces_dropped", {"--args-file", "plain.args"}, prints("1C 05")),
      run_with("table_taken_from_the_files_folder", {"--args-file", "proj/here.args"}, prints("A1 05")),
      run_with("name_not_in_the_folder_searched_as_usual", {"--args-file", "proj/searched.args"}, prints("B1 05")),
      run_with("name_with_dot_slash_also_from_the_folder", {"--args-file", "proj/outside.args"}, prints("A1 05")),
      run_with("nested_file_from_the_files_folder", {"--args-file", "proj/sub/nested.args"}, prints("A1 05")),
      run_with("in_place_left_to_right", {"--args-file", "screen.args", "-x"}, {TOLVAR_VERSION "\n", "", 0}),
      run_with("bad_argument_inside", {"--args-file", "bad.args"}, rejects_argument("Unrecognized argument: x")),
      run_with("value_not_taken_past_the_file", {"--args-file", "short.args", "t.dat"},
               rejects_argument("Missing data-file name after -f")),
      run_with("option_and_value_on_one_line_are_one_argument", {"--args-file", "one-line.args"},
               rejects_argument("Unrecognized argument: f t.dat")),
      run_with("nesting_bounded", {"--args-file", "loop.args"},
               rejects_argument("Argument files nest too deep at loop.args")),
      run_with("missing_file", {"--args-file", "none.args"}, fails("Cannot open argument file none.args")),
      run_with("directory", {"--args-file", "dir.args"}, fails("Cannot open argument file dir.args")),
      run_with("missing_value", {"-f", "t.dat", "--args-file"},
               rejects_argument("Missing argument file name after --args-file")),
      run_with("empty_value", {"--args-file", ""}, rejects_argument("Empty argument file name after --args-file")),
  };
}

class ArgumentFile : public testing::TestWithParam<E2ECase> {};

TEST_P(ArgumentFile, RunsAsExpected) { check_case_on_both(GetParam()); }

// Google Test needs the names of one instantiation to be distinct, so give a new case a name of
// its own.
INSTANTIATE_TEST_SUITE_P(Options, ArgumentFile, testing::ValuesIn(argument_file_cases()), CaseName());

}  // namespace
}  // namespace tolvar::e2e
