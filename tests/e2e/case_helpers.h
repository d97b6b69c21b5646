// Small builders for the end-to-end case tables: the printed image of a list
// of bytes, the two forms of a fatal error (standard error, debug-piped
// script), a case that assembles a source against one data file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/e2e_runner.h"

namespace tolvar::e2e {

// The data file name every helper below uses.
inline constexpr const char* data_name = "t.dat";

// `head` followed by `count` copies of `filler` ("@" + 23 "N" is a name
// of 24 characters).
std::string padded(std::string_view head, std::size_t count, char filler);

// A made-up instruction set with a byte and a word form of LOAD, both
// relative kinds, a plain byte and word, and a NOP.
extern const char* const made_up_dat;

// "1C C8" printed with spaces on: "\n1C C8 \n", 16 bytes a line.
std::string image(std::string_view hex_bytes);
// The same bytes with spaces off: "1CC8".
std::string image_unspaced(std::string_view hex_bytes);

// A complete run that prints `hex_bytes` with spaces on.
Expected prints(std::string_view hex_bytes);
// A fatal error after show_line(shown), debug-piped off.
Expected fails_showing(std::string_view shown, std::string_view message);
// A fatal error with nothing shown first (err_before is written first).
Expected fails(std::string_view message, std::string_view err_before = "");
// The debug-piped form: the five-line script on standard output.
Expected fails_showing_piped(std::string_view shown, std::string_view message);
// Standard error's two lines of an unrecognised argument.
Expected rejects_argument(std::string_view problem);

// A case assembling `source` with `dat` loaded by -f, plus `extra_args`
// in front of the -f.
E2ECase assemble(std::string name, std::string dat, std::string source, Expected expected,
                 std::optional<Expected> compact = std::nullopt, std::vector<std::string> extra_args = {});

// A case with its own files, arguments and standard input.
E2ECase with_files(std::string name, std::vector<CaseFile> files, std::vector<std::string> args, std::string source,
                   Expected expected, std::optional<Expected> compact = std::nullopt);

// One fatal error, run in both reporting forms.
struct FatalCase {
  std::string name;
  std::string dat;
  std::string source;
  std::optional<std::string> shown;  // the text shown first, if any
  std::string message;
  std::string err_before = "";  // a line of its own before the fatal line
  // The compact build's result in each form, where it differs.
  std::optional<Expected> compact_stderr_form = std::nullopt;
  std::optional<Expected> compact_piped_form = std::nullopt;
};

// The case as written (debug-piped off) and with -d.
std::vector<E2ECase> both_forms(const FatalCase& fatal_case);

// Every case of a list of tables, joined, for one INSTANTIATE_TEST_SUITE_P.
std::vector<E2ECase> joined(std::vector<std::vector<E2ECase>> tables);

}  // namespace tolvar::e2e
