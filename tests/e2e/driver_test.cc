// The command line end to end: flags, -f, -C, the help and version screens,
// unrecognised and missing arguments, "default.dat", the printed image and
// the two forms of show_line, the standard streams.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

struct HelpState {
  bool spaces = true, quiet = false, big_endian = false, debug = false;
  std::string delimiter = "//";
};

std::string on_off(bool flag) { return flag ? "on" : "off"; }

std::string help_screen(const HelpState& s) {
  std::string screen = "Tolvar\n";
  screen += "  -s: add spaces to hex output (currently " + on_off(s.spaces) + ")\n";
  screen += "  -q: suppress error diagnostics (currently " + on_off(s.quiet) + ")\n";
  screen += "  -b: big-endianness of processor (currently " + on_off(s.big_endian) + ")\n";
  screen += "  -d: easily debug-piped output (currently " + on_off(s.debug) + ")\n";
  screen += "  -f: next argument is additional data-file name\n";
  screen += "      Current default data-file is \"default.dat\"\n";
  screen += "  -C: next argument is comment delimiter (max 5 chars)\n";
  screen += "      Current comment delimiter is \"" + s.delimiter + "\"\n";
  screen += "  -v: show version information\n";
  screen += "  -?: show help screen\n";
  return screen;
}

Expected shows_help(const HelpState& state) { return {help_screen(state), "", 0}; }

E2ECase with_args(std::string name, std::vector<std::string> args, Expected expected, std::vector<CaseFile> files = {},
                  std::string source = "") {
  return with_files(std::move(name), std::move(files), std::move(args), std::move(source), std::move(expected));
}

const CaseFile made_up_file{data_name, made_up_dat};

std::vector<E2ECase> help_cases() {
  return {
      with_args("help_defaults", {"-?"}, shows_help({})),
      with_args("help_long_name", {"--help"}, shows_help({})),
      with_args("help_after_each_flag", {"-s", "-q", "-b", "-d", "-?"},
                shows_help({.spaces = false, .quiet = true, .big_endian = true, .debug = true})),
      with_args("help_after_flags_toggled_twice", {"-s", "-s", "-q", "-q", "-b", "-b", "-d", "-d", "-?"},
                shows_help({})),
      with_args("help_after_long_set_flags", {"--spaces-off", "--quiet", "--big-endian", "--debug", "--help"},
                shows_help({.spaces = false, .quiet = true, .big_endian = true, .debug = true})),
      with_args("help_after_long_flags_undone",
                {"--spaces-off", "-s", "--quiet", "--no-quiet", "--debug", "--no-debug", "--big-endian",
                 "--little-endian", "-?"},
                shows_help({})),
      with_args("help_no_big_endian_clears", {"-b", "--no-big-endian", "--spaces-on", "-?"}, shows_help({})),
      with_args("help_set_flags_are_idempotent", {"--quiet", "--quiet", "-?"}, shows_help({.quiet = true})),
      with_args("help_after_comment_of_six_chars", {"-C", "ABCDEF", "-?"}, shows_help({.delimiter = "ABCD"})),
      with_args("help_after_long_comment_option", {"--comment", ";", "-?"}, shows_help({.delimiter = ";"})),
      with_args("help_comment_taken_even_if_option_like", {"-C", "-s", "-?"}, shows_help({.delimiter = "-s"})),
      with_args("help_empty_comment", {"-C", "", "-?"}, shows_help({.delimiter = ""})),
      with_args("help_shows_a_delimiter_with_percent_signs", {"-C", "%s%n", "-?"}, shows_help({.delimiter = "%s%n"})),
      with_args("help_ends_the_run_before_later_flags", {"-?", "-s", "-x"}, shows_help({})),
      with_args("help_after_a_loaded_file", {"-f", data_name, "-q", "-?"}, shows_help({.quiet = true}), {made_up_file}),
      // The argument after -f is a file name even when it reads like a flag.
      with_args("file_named_like_a_flag", {"-f", "-s", "-?"}, shows_help({}), {{"-s", made_up_dat}}),
      with_args("missing_file_before_help", {"-f", "missing.dat", "-?"}, fails("Cannot locate data file")),
      with_args("missing_second_file_before_help", {"-f", data_name, "-f", "missing.dat", "--help"},
                fails("Cannot locate data file"), {made_up_file}),
      with_args("missing_file_after_help_not_read", {"-?", "-f", "missing.dat"}, shows_help({})),
  };
}

// Line 4 holds the build date, "Mmm dd yyyy"; the compiler's name comes
// from the build too.
std::string version_pattern(const char* version, const char* model) {
  return std::string("Tolvar\n  Current version information:\n  Compiled with %w version ") + version +
         "\n  on %M %_%d %d%d%d%d\n  with the " + model + " model\n";
}

E2ECase version_case(std::string name, std::vector<std::string> args, std::vector<CaseFile> files = {}) {
  E2ECase test_case =
      with_args(std::move(name), std::move(args), {version_pattern("2", "unknown"), "", 0, true}, std::move(files));
  test_case.compact = Expected{version_pattern("201", "Large"), "", 0, true};
  return test_case;
}

std::vector<E2ECase> version_cases() {
  return {
      version_case("version_short", {"-v"}),
      version_case("version_long", {"--version"}),
      version_case("version_ends_the_run_before_help", {"-v", "-?"}),
      version_case("version_after_flags_and_file", {"-s", "-f", data_name, "-v", "-x"}, {made_up_file}),
  };
}

std::vector<E2ECase> bad_argument_cases() {
  return {
      with_args("unrecognised_dash_x", {"-x"}, rejects_argument("Unrecognized argument: x")),
      with_args("unrecognised_source_name", {"hello.asm"}, rejects_argument("Unrecognized argument: ello.asm")),
      with_args("unrecognised_capital_s", {"-S"}, rejects_argument("Unrecognized argument: S")),
      with_args("unrecognised_capital_v", {"-V"}, rejects_argument("Unrecognized argument: V")),
      with_args("unrecognised_capital_d", {"-D"}, rejects_argument("Unrecognized argument: D")),
      with_args("unrecognised_small_c", {"-c", "X"}, rejects_argument("Unrecognized argument: c")),
      with_args("unrecognised_help_in_capitals", {"--HELP"}, rejects_argument("Unrecognized argument: -HELP")),
      with_args("unrecognised_with_percent_signs", {"-%s%n"}, rejects_argument("Unrecognized argument: %s%n")),
      with_args("unrecognised_lone_dash", {"-"}, rejects_argument("Unrecognized argument: ")),
      with_args("unrecognised_after_good_flags", {"-s", "-q", "-y", "-?"},
                rejects_argument("Unrecognized argument: y")),
      with_args("unrecognised_before_missing_file", {"-z", "-f", "missing.dat"},
                rejects_argument("Unrecognized argument: z")),
      with_args("unrecognised_after_loaded_file", {"-f", data_name, "extra"},
                rejects_argument("Unrecognized argument: xtra"), {made_up_file}, "LOAD 5\n"),
      with_args("missing_file_name_after_f", {"-f"}, rejects_argument("Missing data-file name after -f")),
      with_args("missing_file_name_after_flags", {"-s", "-d", "-f"},
                rejects_argument("Missing data-file name after -f")),
      with_args("missing_delimiter_after_C", {"-C"}, rejects_argument("Missing comment delimiter after -C")),
      with_args("missing_delimiter_after_comment", {"--comment"},
                rejects_argument("Missing comment delimiter after --comment")),
      with_args("empty_argument", {""}, rejects_argument("Unrecognized empty argument")),
      with_args("empty_argument_after_flags", {"-s", "", "-?"}, rejects_argument("Unrecognized empty argument")),
  };
}

std::vector<E2ECase> data_file_choice_cases() {
  const CaseFile default_dat{"default.dat", "LOAD #|AA #\nDW $|$\n"};
  return {
      // Spaces on, little-endian, "//" comments.
      with_args("default_dat_read_without_f", {}, prints("AA 05 2C 01"), {default_dat}, "LOAD 5\nDW 300 // x\n"),
      with_args("default_dat_read_after_flags", {"-s", "-b"}, {"AA05", "", 0}, {default_dat}, "LOAD 5\n"),
      with_args("default_dat_not_read_with_f", {"-f", data_name}, prints("1C 05"), {default_dat, made_up_file},
                "LOAD 5\n"),
      with_args("default_dat_missing", {}, fails("Cannot locate data file"), {}, "LOAD 5\n"),
      with_args("default_dat_missing_not_needed_with_f", {"-f", data_name}, prints("1C 05"), {made_up_file},
                "LOAD 5\n"),
      with_args("default_dat_is_a_directory", {}, fails("Cannot locate data file"), {{"default.dat", "", true}},
                "LOAD 5\n"),
      with_args("data_file_is_a_directory", {"-f", "sub"}, fails("Cannot locate data file"), {{"sub", "", true}},
                "LOAD 5\n"),
      with_args("data_file_in_a_subdirectory", {"-f", "sub/t.dat"}, prints("1C 05"), {{"sub/t.dat", made_up_dat}},
                "LOAD 5\n"),
  };
}

std::vector<E2ECase> image_and_stream_cases() {
  std::string sixteen, seventeen;
  std::string sixteen_hex;
  for (int i = 0; i < 16; ++i) {
    // 0 to 15 fit "#" in both builds; the hex letters print in capitals.
    sixteen += "DB " + std::to_string(i) + "\n";
    sixteen_hex += std::string("0") + "0123456789ABCDEF"[i] + " ";
  }
  seventeen = sixteen + "DB 10\n";
  E2ECase help_to_full_stdout = with_args("help_write_error", {"-?"}, fails("Cannot write standard output"));
  help_to_full_stdout.stdout_mode = StdoutMode::DevFull;
  // The script of show_line cannot be written either: both fatal lines.
  E2ECase script_to_full_stdout =
      assemble("debug_script_write_error", made_up_dat, "FOO\n",
               fails("Cannot write standard output", "Fatal error: Illegal opcode\n"), std::nullopt, {"-d"});
  script_to_full_stdout.stdout_mode = StdoutMode::DevFull;
  E2ECase piped_stdin = assemble("source_from_a_pipe", made_up_dat, "LOAD 5\nLOAD 300\n", prints("1C 05 2C 2C 01"));
  piped_stdin.stdin_mode = StdinMode::Pipe;
  // The pass rewinds a file on standard input; a pipe is read from where it stands.
  E2ECase advanced_file = assemble("source_file_rewound", made_up_dat, "DB 1\nDB 2\n", prints("01 02"));
  advanced_file.stdin_offset = 5;
  // A closed standard input cannot be read: no program, not an empty one.
  E2ECase closed_stdin = assemble("closed_stdin_is_an_error", made_up_dat, "", fails("Cannot read standard input"));
  closed_stdin.stdin_mode = StdinMode::Closed;
  E2ECase full_stdout = assemble("stdout_write_error", made_up_dat, "LOAD 5\n", fails("Cannot write standard output"));
  full_stdout.stdout_mode = StdoutMode::DevFull;
  return {
      assemble("empty_image_spaced", made_up_dat, "", {"\n", "", 0}),
      assemble("empty_image_unspaced", made_up_dat, "", {"", "", 0}, std::nullopt, {"-s"}),
      assemble("empty_image_from_comments_and_blanks", made_up_dat, "// nothing\n\n   \n  // more\n", prints("")),
      assemble("unspaced_image_has_no_newline", made_up_dat, "LOAD 5\nLOAD 10\n", {"1C051C0A", "", 0}, std::nullopt,
               {"--spaces-off"}),
      assemble("image_of_sixteen_bytes", made_up_dat, sixteen, prints(sixteen_hex)),
      assemble("image_of_seventeen_bytes", made_up_dat, seventeen, prints(sixteen_hex + "0A")),
      assemble("image_seventeen_bytes_unspaced", made_up_dat, seventeen, {image_unspaced(sixteen_hex + "0A"), "", 0},
               std::nullopt, {"-s"}),
      assemble("show_line_on_stderr", made_up_dat, "FOO 1\n", fails_showing("FOO 1", "Illegal opcode")),
      assemble("show_line_debug_piped", made_up_dat, "FOO 1\n", fails_showing_piped("FOO 1", "Illegal opcode"),
               std::nullopt, {"-d"}),
      assemble("show_line_debug_then_undone", made_up_dat, "FOO 1\n", fails_showing("FOO 1", "Illegal opcode"),
               std::nullopt, {"--debug", "-d"}),
      assemble("quiet_does_not_silence_show_line", made_up_dat, "FOO 1\n", fails_showing("FOO 1", "Illegal opcode"),
               std::nullopt, {"-q"}),
      assemble("quiet_debug_piped", made_up_dat, "FOO 1\n", fails_showing_piped("FOO 1", "Illegal opcode"),
               std::nullopt, {"--quiet", "--debug"}),
      // A fatal error without a shown text leaves standard output empty.
      assemble("debug_piped_fatal_without_text", made_up_dat, "BUILD 30000\nBUILD 59999\nDB 1\n",
               fails("Program too large for memory"), std::nullopt, {"-d"}),
      // No image is printed after an error, also when bytes were placed.
      assemble("no_image_after_an_error", made_up_dat, "LOAD 5\nLOAD 6\nFOO\n", fails_showing("FOO", "Illegal opcode")),
      assemble("big_endian_flag", made_up_dat, "LOAD 300\n", prints("2C 01 2C"), std::nullopt, {"-b"}),
      assemble("big_endian_toggled_back", made_up_dat, "LOAD 300\n", prints("2C 2C 01"), std::nullopt, {"-b", "-b"}),
      piped_stdin,
      advanced_file,
      closed_stdin,
      full_stdout,
      help_to_full_stdout,
      script_to_full_stdout,
  };
}

// The screen pattern must reject what it is there to catch.
TEST(VersionPattern, RejectsAWrongDateOrVersion) {
  const std::string pattern = version_pattern("2", "unknown");
  const std::string screen = "Tolvar\n  Current version information:\n  Compiled with GNU version 2\n";
  EXPECT_TRUE(matches_pattern(pattern, screen + "  on Jun  7 2003\n  with the unknown model\n"));
  EXPECT_FALSE(matches_pattern(pattern, screen + "  on Jun 7 2003\n  with the unknown model\n"));
  EXPECT_FALSE(matches_pattern(pattern, screen + "  on June  7 2003\n  with the unknown model\n"));
  EXPECT_FALSE(matches_pattern(pattern, screen + "  on Jun  7 2003\n  with the Large model\n"));
  EXPECT_FALSE(matches_pattern(version_pattern("201", "Large"), screen + "  on Jun  7 2003\n  with the Large model\n"));
}

class Driver : public testing::TestWithParam<E2ECase> {};

TEST_P(Driver, RunsAsExpected) { check_case_on_both(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Help, Driver, testing::ValuesIn(help_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Version, Driver, testing::ValuesIn(version_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(BadArguments, Driver, testing::ValuesIn(bad_argument_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(DataFileChoice, Driver, testing::ValuesIn(data_file_choice_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(ImageAndStreams, Driver, testing::ValuesIn(image_and_stream_cases()), CaseName());

}  // namespace
}  // namespace tolvar::e2e
