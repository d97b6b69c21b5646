// The options of finding data files end to end: -I (directories for the -f
// options after it), --version-number, and a missing directory after -I.
// TOLVAR_PATH and the installed tables are covered by tests/install/.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

E2ECase run_with(std::string name, std::vector<std::string> args, Expected expected, std::string source = "LOAD 5\n") {
  E2ECase test_case;
  test_case.name = std::move(name);
  test_case.args = std::move(args);
  test_case.expected = std::move(expected);
  test_case.stdin_bytes = std::move(source);
  test_case.files = {{"t.dat", made_up_dat},
                     {"lib/t.dat", "LOAD #|A1 #\n"},
                     {"lib/only-here.dat", "LOAD #|B1 #\n"},
                     {"lib2/only-here.dat", "LOAD #|B2 #\n"},
                     {"lib2/default.dat", "LOAD #|D2 #\n"},
                     {"lib2/dir.dat", "", true},
                     {"dir.dat", "", true}};
  return test_case;
}

std::vector<E2ECase> search_cases() {
  return {
      run_with("include_name_here_wins", {"-I", "lib", "-f", "t.dat"}, prints("1C 05")),
      run_with("include_finds_a_bare_name", {"-I", "lib", "-f", "only-here.dat"}, prints("B1 05")),
      run_with("include_first_directory_first", {"-I", "lib2", "-I", "lib", "-f", "only-here.dat"}, prints("B2 05")),
      run_with("include_applies_to_later_f_only", {"-f", "only-here.dat", "-I", "lib"},
               fails("Cannot locate data file")),
      run_with("include_for_every_later_f", {"-I", "lib", "-f", "t.dat", "-f", "only-here.dat"}, prints("B1 05")),
      run_with("include_not_for_a_name_with_slash", {"-I", "lib", "-f", "./only-here.dat"},
               fails("Cannot locate data file")),
      run_with("include_skips_a_directory", {"-I", "lib2", "-f", "dir.dat"}, fails("Cannot locate data file")),
      run_with("include_skips_to_next_when_a_directory", {"-I", "lib2", "-I", "lib", "-f", "only-here.dat"},
               prints("B2 05")),
      run_with("include_missing_directory", {"-I", "nowhere", "-f", "only-here.dat"},
               fails("Cannot locate data file")),
      run_with("include_not_for_default_dat", {"-I", "lib2"}, fails("Cannot locate data file")),
      run_with("include_value_may_look_like_an_option", {"-I", "-?", "-f", "t.dat"}, prints("1C 05")),
      run_with("include_missing_value", {"-f", "t.dat", "-I"}, rejects_argument("Missing directory after -I")),
      run_with("version_number", {"--version-number"}, {TOLVAR_VERSION "\n", "", 0}),
      run_with("version_number_after_a_file", {"-I", "lib", "-f", "only-here.dat", "--version-number", "-x"},
               {TOLVAR_VERSION "\n", "", 0}),
      run_with("version_number_after_a_missing_file", {"-f", "only-here.dat", "--version-number"},
               fails("Cannot locate data file")),
  };
}

class DataFileSearch : public testing::TestWithParam<E2ECase> {};

TEST_P(DataFileSearch, RunsAsExpected) { check_case_on_both(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Options, DataFileSearch, testing::ValuesIn(search_cases()), CaseName());

}  // namespace
}  // namespace tolvar::e2e
