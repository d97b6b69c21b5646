// Runs the real executables as child processes: a fresh temporary directory
// holds a case's files, standard input comes from a file there (so rewinding
// works) or from a pipe, and standard output, standard error and the exit
// status are captured byte for byte. A table of E2ECase rows serves both builds.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar::e2e {

// A file (or, with is_directory, an empty directory; with link_to, a
// symbolic link to that path) created in the case's working directory
// before the run; `path` is relative to it. A file with a mode gets those
// permissions.
struct CaseFile {
  std::string path;
  std::string contents;
  bool is_directory = false;
  std::string link_to = {};
  unsigned mode = 0;
};

enum class StdinMode { File, Pipe, Closed };
enum class StdoutMode { Capture, DevFull };

struct Invocation {
  std::string executable;
  std::vector<std::string> args;  // without the program's name
  std::vector<CaseFile> files;
  std::string stdin_bytes;
  StdinMode stdin_mode = StdinMode::File;
  // With StdinMode::File: where standard input stands when the program starts.
  long stdin_offset = 0;
  StdoutMode stdout_mode = StdoutMode::Capture;
  int timeout_seconds = 60;
  // Paths (relative to the working directory) read back after the run.
  std::vector<std::string> collect = {};
  // The pattern standard output is checked against, where it is one (the
  // version screen): recorded with the run for the corpus (corpus_export.h).
  std::optional<std::string> out_pattern = std::nullopt;
  // False: the run is not recorded for the corpus (the image round trip's
  // runs, which only repeat a case).
  bool for_corpus = true;
};

struct ProcessResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status when the child exited normally
  int signal = 0;   // the signal that ended it, else 0
  bool timed_out = false;
  // Each collected path's contents, or nothing when it does not exist.
  std::vector<std::optional<std::string>> collected;
  // What each collected path is: "link to TARGET", a file's permissions in
  // octal ("0644"), or "none".
  std::vector<std::string> collected_kinds;
  // Every name in the working directory after the run, sorted.
  std::vector<std::string> names_after;
};

// Runs one invocation in a new temporary directory, removed afterwards.
ProcessResult run_process(const Invocation& invocation);

// The bytes with \n, \t, \\, \" and non-printable bytes escaped (\xNN), for
// readable failure messages.
std::string escape_bytes(std::string_view bytes);

struct Expected {
  std::string out;
  std::string err;
  int status = 0;
  // When set, `out` is a pattern that must match the whole standard output
  // (for screens holding values of the build): every character stands for
  // itself except %w (one or more ASCII letters), %M (a three-letter English
  // month name), %d (a digit), %_ (a space or a digit) and %% ("%").
  bool out_is_pattern = false;
};

struct E2ECase {
  std::string name;  // letters, digits and "_" only: it names the test
  std::vector<CaseFile> files;
  std::vector<std::string> args;
  std::string stdin_bytes;
  Expected expected;
  std::optional<Expected> compact;  // the compact build's result where it differs
  StdinMode stdin_mode = StdinMode::File;
  long stdin_offset = 0;
  StdoutMode stdout_mode = StdoutMode::Capture;
};

// True when `text` matches `pattern` whole (see Expected::out_is_pattern).
bool matches_pattern(std::string_view pattern, std::string_view text);

// Executable paths of the two builds.
const char* full_binary();
const char* compact_binary();

// Empty when `actual` is as expected, else a readable description of every
// difference, bytes escaped.
std::string describe_mismatch(const Expected& expected, const ProcessResult& actual);

// Runs the case on one executable and records a gtest failure on mismatch.
void check_case_on(const E2ECase& test_case, const char* executable, const Expected& expected);

// Runs the case on the full build (expected) and on the compact one
// (compact, or expected when the builds agree).
void check_case_on_both(const E2ECase& test_case);

// gtest prints a parameter by its name, not its bytes.
void PrintTo(const E2ECase& test_case, std::ostream* stream);

// For INSTANTIATE_TEST_SUITE_P's name generator.
struct CaseName {
  template <class ParamInfo>
  std::string operator()(const ParamInfo& info) const {
    return info.param.name;
  }
};

}  // namespace tolvar::e2e
