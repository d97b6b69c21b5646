// Hostile input end to end: binary bytes and NUL in sources, data files and
// arguments, lines at the 79-character limit, carriage returns, texts at and
// past every buffer, deep "$(" nesting, positions pushed below 0 or past the
// image, empty and unreadable data files, and a standard output that cannot
// be written or is a non-blocking pipe read late. Every case ends cleanly
// with its exact result on both builds.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"
#include "e2e/wine_runs.h"

namespace tolvar::e2e {
namespace {

using namespace std::string_literals;

const std::string dat = made_up_dat;

std::string times(std::string_view text, std::size_t count) {
  std::string repeated;
  for (std::size_t i = 0; i < count; ++i) repeated += text;
  return repeated;
}

// `count` bytes running through 0x80..0xFF.
std::string high_bytes(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>(0x80 + i % 0x80);
  return bytes;
}

std::string every_byte_value() {
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  return bytes;
}

std::vector<E2ECase> binary_byte_cases() {
  return {
      assemble("high_bytes_as_an_operand", dat, "LOAD \x80\xFF\n", fails_showing("LOAD \x80\xFF", "Illegal opcode")),
      assemble("high_bytes_in_a_comment", dat, "NOP // \x80\xFE\xFF\n", prints("00")),
      assemble("high_bytes_in_a_label_name", dat, "@caf\xE9\xFF: NOP\n", prints("00")),
      // Bytes 0x80..0xFF are no label characters: the reference stops short.
      assemble("high_byte_ends_a_label_reference", dat, "@L\xE9: DW @L\xE9\n",
               fails_showing("DW @L\xE9", "Illegal opcode")),
      assemble("high_bytes_match_byte_for_byte", "\xC0\xDE|C0DE\n", "\xC0\xDE\n", prints("C0 DE")),
      assemble("high_bytes_fill_a_line_of_79", dat, high_bytes(79) + "\n",
               fails_showing(high_bytes(79), "Illegal opcode")),
      assemble("high_bytes_line_of_80", dat, high_bytes(80) + "\n",
               fails_showing(high_bytes(79), "Length of input line too long")),
      assemble("nul_bytes_line_of_79", dat, std::string(79, '\0') + "\nNOP\n", prints("00")),
      assemble("nul_bytes_line_of_80", dat, std::string(80, '\0') + "\nNOP\n",
               fails_showing("", "Length of input line too long")),
      assemble("nul_at_line_start_empties_it", dat, "\0HALT\nNOP\n"s, prints("00")),
      assemble("nul_before_the_colon_of_a_label", dat, "@L\0: NOP\n"s,
               fails_showing("@L", "Label without terminating :")),
      // The file of every byte value is one entry: a pattern ended by its NUL
      // at once, and the bytes after the "|" as its template.
      assemble("data_file_of_every_byte_value", every_byte_value(), "BUILD 2\n", prints("00 00")),
      assemble("data_file_of_every_byte_value_has_no_nop", every_byte_value(), "NOP\n",
               fails_showing("NOP", "Illegal opcode")),
      assemble("nul_and_high_bytes_in_templates", "X|12\0" "34\nY|\x80\xFF" "56\n"s, "X\nY\n", prints("12 56")),
      with_files("high_bytes_in_an_argument", {}, {"-\xFF\x80"}, "",
                 rejects_argument("Unrecognized argument: \xFF\x80")),
      assemble("high_byte_comment_delimiter", dat, "NOP\xFF" "DW @X\n", prints("00"), std::nullopt, {"-C", "\xFF"}),
      with_files("data_file_name_with_high_bytes", {{"d\xE9.dat", dat}}, {"-f", "d\xE9.dat"}, "HALT\n", prints("FF")),
  };
}

std::vector<E2ECase> line_limit_cases() {
  const std::string spaces_76(76, ' ');
  return {
      assemble("comment_reaching_column_79", dat, "NOP //"s + std::string(73, 'x') + "\n", prints("00")),
      assemble("comment_line_of_80", dat, "//"s + std::string(78, 'x') + "\n",
               fails_showing("//"s + std::string(77, 'x'), "Length of input line too long")),
      assemble("spaces_line_of_80", dat, std::string(80, ' ') + "\n",
               fails_showing(std::string(79, ' '), "Length of input line too long")),
      assemble("line_of_79_then_crlf", dat, "NOP"s + spaces_76 + "\r\nHALT\r\n", prints("00 FF")),
      assemble("line_of_80_then_crlf", dat, "NOP "s + spaces_76 + "\r\n",
               fails_showing("NOP"s + spaces_76, "Length of input line too long")),
      // A carriage return that no line feed follows is the 80th character.
      assemble("line_of_79_then_lone_cr", dat, "NOP"s + spaces_76 + "\rNOP\n",
               fails_showing("NOP"s + spaces_76, "Length of input line too long")),
      assemble("line_of_79_then_cr_at_end_of_input", dat, "NOP"s + spaces_76 + "\r",
               fails_showing("NOP"s + spaces_76, "Length of input line too long")),
  };
}

std::vector<E2ECase> carriage_return_cases() {
  return {
      assemble("crlf_source_and_data_file", "* made up\r\nNOP|00\r\nLOAD #|1C #\r\nHALT|FF\r\n",
               "@L: NOP\r\nLOAD 5 // five\r\nHALT\r\n", prints("00 1C 05 FF")),
      assemble("crlf_label_reference", "DW $|$\r\n", "@L:\r\nDW @L\r\n", prints("00 01")),
      assemble("cr_cr_lf_keeps_one_cr", dat, "NOP\r\r\n", fails_showing("NOP\r", "Illegal opcode")),
      assemble("cr_alone_ends_no_line", dat, "NOP\rNOP\r", fails_showing("NOP\rNOP\r", "Illegal opcode")),
  };
}

// Comment lines of `bytes` bytes in all (a multiple of 4), so that what
// follows begins at that offset of standard input.
std::string comment_lines(std::size_t bytes) { return times("//.\n", bytes / 4); }

// The executables read standard input in blocks of 65536 bytes: a carriage
// return as the last byte of a block, its line feed the first of the next.
std::vector<E2ECase> read_boundary_cases() {
  constexpr std::size_t block = 65536;
  const std::string spaces_76(76, ' ');
  return {
      assemble("crlf_split_between_reads", dat, comment_lines(block - 4) + "NOP\r\nHALT\n", prints("00 FF")),
      assemble("lone_cr_at_the_end_of_a_read", dat, comment_lines(block - 4) + "NOP\rHALT\n",
               fails_showing("NOP\rHALT", "Illegal opcode")),
      assemble("line_of_79_with_crlf_split_between_reads", dat,
               comment_lines(block - 80) + "NOP"s + spaces_76 + "\r\nHALT\n", prints("00 FF")),
      assemble("line_of_79_with_lone_cr_at_the_end_of_a_read", dat,
               comment_lines(block - 80) + "NOP"s + spaces_76 + "\rHALT\n",
               fails_showing("NOP"s + spaces_76, "Length of input line too long")),
      assemble("cr_as_the_last_byte_of_input_after_a_full_read", dat, comment_lines(block - 4) + "NOP\r",
               fails_showing("NOP\r", "Illegal opcode")),
  };
}

std::vector<E2ECase> buffer_limit_cases() {
  const std::string name_24 = "@"s + std::string(23, 'B');
  const std::string name_78 = "@"s + std::string(77, 'A');
  return {
      assemble("label_filling_a_line_of_79", dat, name_78 + ":\n", fails_showing(name_78, "Label too long")),
      assemble("label_reference_of_24_chars", dat, name_24 + ": DW "s + name_24 + "\n", prints("00 01")),
      assemble("label_reference_of_25_chars", dat, "DW "s + name_24 + "B\n",
               fails_showing(name_24 + "B", "Operand too long")),
      assemble("literal_of_24_digits", dat, "DW "s + std::string(23, '0') + "1\n", prints("01 00")),
      assemble("literal_of_25_digits", dat, "DW "s + std::string(24, '0') + "1\n",
               fails_showing(std::string(24, '0') + "1", "Operand too long")),
      assemble("operand_filling_a_line_of_79", dat, "DW "s + std::string(75, '0') + "1\n",
               fails_showing(std::string(75, '0') + "1", "Operand too long")),
  };
}

std::vector<E2ECase> nesting_cases() {
  const std::string within_24 = "$("s + times("(", 10) + "1"s + times(")", 11);
  const std::string balanced_76 = "$("s + times("(", 36) + "1"s + times(")", 37);
  const std::string open_76 = "$("s + times("(", 74);
  return {
      assemble("expression_nested_within_24_chars", dat, "DW "s + within_24 + "\n", prints("01 00"),
               fails_showing("DW "s + within_24, "Illegal opcode")),
      assemble("expression_nested_to_the_line_limit", dat, "DW "s + balanced_76 + "\n",
               fails_showing(balanced_76, "Operand too long"), fails_showing("DW "s + balanced_76, "Illegal opcode")),
      assemble("expression_open_to_the_line_limit", dat, "DW "s + open_76 + "\n",
               fails_showing(open_76, "Operand too long"), fails_showing("DW "s + open_76, "Illegal opcode")),
      assemble("expression_open_within_24_chars", dat, "DW $(((((\n",
               fails_showing("$(((((", "Weird constant expression"), fails_showing("DW $(((((", "Illegal opcode")),
  };
}

std::vector<E2ECase> position_cases() {
  const Expected before_start = fails("Position before start of memory");
  const Expected too_large = fails("Program too large for memory");
  return {
      assemble("build_most_negative", dat, "BUILD -32767\n", before_start),
      // The compact build reads 65535 as -1.
      assemble("build_65535", dat, "BUILD 65535\n", too_large, before_start),
      assemble("build_hex_ffff_after_a_byte", dat, "NOP\nBUILD $FFFF\n", too_large, before_start),
      assemble("build_32768_and_back", dat, "BUILD 32768\nBUILD 0\n", prints(""), before_start),
      assemble("build_beyond_the_literal_range", dat, "BUILD 99999\n",
               fails_showing("99999", "Numeric literal too long"),
               fails("Numeric literal too long")),
      assemble("pad_most_negative", dat, "PAD -32767\n", before_start),
      assemble("pad_minus_one_stays", dat, "NOP\nPAD -1\n", prints("00")),
      assemble("pad_65535", dat, "PAD 65535\n", too_large, prints("")),
      assemble("pad_65535_with_nop", dat, "PAD 65535, NOP\n", too_large, prints("")),
      assemble("pad_nop_past_the_last_byte", dat, "BUILD 30000\nBUILD 59990\nPAD 16, NOP\n", too_large),
  };
}

std::vector<E2ECase> data_file_cases() {
  const Expected cannot_locate = fails("Cannot locate data file");
  return {
      with_files("empty_default_data_file", {{"default.dat", ""}}, {}, "ORG 5\nNOP\n",
                 fails_showing("NOP", "Illegal opcode")),
      with_files("empty_data_file_then_a_real_one", {{"e.dat", ""}, {"t.dat", dat}},
                 {"-f", "e.dat", "-f", "t.dat"}, "ORG $200\n@L: DW @L\n", prints("00 02")),
      assemble("data_file_of_newlines_only", "\n\n\n", "NOP\n", fails_showing("NOP", "Illegal opcode")),
      with_files("dash_f_names_a_directory", {{"sub", "", true}}, {"-f", "sub"}, "NOP\n", cannot_locate),
      with_files("dash_f_dot_before_help", {}, {"-f", ".", "-?"}, "", cannot_locate),
      with_files("default_data_file_is_a_directory", {{"default.dat", "", true}}, {}, "NOP\n", cannot_locate),
  };
}

std::vector<E2ECase> full_stdout_cases() {
  const Expected cannot_write = fails("Cannot write standard output");
  std::vector<E2ECase> cases = {
      with_files("help_screen_to_dev_full", {}, {"-?"}, "", cannot_write),
      assemble("debug_script_to_dev_full", dat, "FOO\n",
               fails("Cannot write standard output", "Fatal error: Illegal opcode\n"), std::nullopt, {"-d"}),
      assemble("large_image_to_dev_full", dat, "BUILD 30000\nBUILD 59999\n", cannot_write),
      // Nothing to write, nothing lost: an empty unspaced image succeeds.
      assemble("empty_unspaced_image_to_dev_full", dat, "", {"", "", 0}, std::nullopt, {"-s"}),
  };
  for (E2ECase& test_case : cases) test_case.stdout_mode = StdoutMode::DevFull;
  return cases;
}

class Hostile : public testing::TestWithParam<E2ECase> {};

TEST_P(Hostile, EndsCleanly) { check_case_on_both(GetParam()); }

INSTANTIATE_TEST_SUITE_P(BinaryBytes, Hostile, testing::ValuesIn(binary_byte_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(LineLimit, Hostile, testing::ValuesIn(line_limit_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(CarriageReturns, Hostile, testing::ValuesIn(carriage_return_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(ReadBoundaries, Hostile, testing::ValuesIn(read_boundary_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(BufferLimits, Hostile, testing::ValuesIn(buffer_limit_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Nesting, Hostile, testing::ValuesIn(nesting_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(Positions, Hostile, testing::ValuesIn(position_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(DataFiles, Hostile, testing::ValuesIn(data_file_cases()), CaseName());
INSTANTIATE_TEST_SUITE_P(FullStdout, Hostile, testing::ValuesIn(full_stdout_cases()), CaseName());

// Standard output is a pipe whose reading end is already closed: every
// write fails (EPIPE), which must be an error, not a silent death by SIGPIPE.
struct PipeRun {
  std::string err;
  int status = -1;
  int signal = 0;
};

std::vector<char*> argv_of(std::vector<std::string>& strings) {
  std::vector<char*> argv;
  for (std::string& text : strings) argv.push_back(text.data());
  argv.push_back(nullptr);
  return argv;
}

std::string read_to_end(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

// `source` must fit a pipe's buffer: it is written before the child starts.
PipeRun run_into_closed_pipe(const char* executable, std::vector<std::string> args, const std::string& source) {
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
  if (write(in[1], source.data(), source.size()) != static_cast<ssize_t>(source.size())) return {};
  close(in[1]);
  close(out[0]);
  args.insert(args.begin(), executable);
  prepend_launcher(args);
  std::vector<char*> argv = argv_of(args);
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);  // as a shell would start it
    if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  PipeRun run;
  run.err = read_to_end(err[0]);
  close(err[0]);
  int wait_status = 0;
  while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) run.signal = WTERMSIG(wait_status);
  return run;
}

TEST(ClosedPipe, EveryKindOfOutputFailsWithStatusOne) {
  const std::string made_up = std::string(TOLVAR_SOURCE_DIR) + "/examples/made-up/made-up.dat";
  const std::string cannot_write = "Fatal error: Cannot write standard output\n";
  struct Case {
    std::vector<std::string> args;
    std::string source;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"-?"}, "", cannot_write},
      {{"-v"}, "", cannot_write},
      {{"-f", made_up}, "", cannot_write},  // the empty image: one newline
      {{"-f", made_up}, "BUILD 30000\nBUILD 59999\n", cannot_write},
      {{"-d", "-f", made_up}, "FOO\n", "Fatal error: Illegal opcode\n" + cannot_write},
      // Nothing for standard output: no write, so nothing more to report.
      {{"-f", "/"}, "", "Fatal error: Cannot locate data file\n"},
  };
  for (const char* executable : {full_binary(), compact_binary()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(executable) + " " + c.args.front() + " with the source \"" +
                   escape_bytes(c.source) + "\"");
      PipeRun run = run_into_closed_pipe(executable, c.args, c.source);
      EXPECT_EQ(run.signal, 0);
      EXPECT_EQ(run.err, c.err);
      EXPECT_EQ(run.status, 1);
    }
  }
}

// Standard output is a pipe whose writing end is non-blocking (as some
// parents leave it) and whose reader starts late: a full pipe is no error,
// the run waits for the reader and the whole image arrives.
struct LateReadRun {
  std::string out;
  std::string err;
  int status = -1;
  int signal = 0;
};

// Waits until the pipe holds as much as it can take, or holds bytes that
// stop growing for 50 ms (either way the writer has met a full pipe), or
// the child has ended; then 20 ms more.
void wait_until_full_or_ended(int read_end, pid_t pid, int& wait_status, bool& ended) {
  const int capacity = fcntl(read_end, F_GETPIPE_SZ);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int held = 0;
  for (int steady_ms = 0; held < capacity && steady_ms < 50 && std::chrono::steady_clock::now() < deadline;) {
    if (waitpid(pid, &wait_status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    int before = held;
    if (ioctl(read_end, FIONREAD, &held) != 0) break;
    steady_ms = held > 0 && held == before ? steady_ms + 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

LateReadRun run_into_late_nonblocking_pipe(const char* executable, std::vector<std::string> args,
                                           const std::string& source) {
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
  if (write(in[1], source.data(), source.size()) != static_cast<ssize_t>(source.size())) return {};
  close(in[1]);
  if (fcntl(out[1], F_SETFL, fcntl(out[1], F_GETFL) | O_NONBLOCK) != 0) return {};
  // The smallest pipe (one page): a small image fills it many times over.
  fcntl(out[1], F_SETPIPE_SZ, 4096);
  args.insert(args.begin(), executable);
  std::vector<char*> argv = argv_of(args);
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  int wait_status = 0;
  bool ended = false;
  wait_until_full_or_ended(out[0], pid, wait_status, ended);
  LateReadRun run;
  run.out = read_to_end(out[0]);
  run.err = read_to_end(err[0]);
  close(out[0]);
  close(err[0]);
  while (!ended && waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) run.signal = WTERMSIG(wait_status);
  return run;
}

TEST(NonBlockingPipe, ReadLateTheWholeImageArrives) {
  const std::string made_up = std::string(TOLVAR_SOURCE_DIR) + "/examples/made-up/made-up.dat";
  // 12000 bytes: about 36 kB spaced (some of it goes out while the image is
  // made), 24 kB unspaced (all at the end), well past the pipe's 4 kB.
  const std::string source = "BUILD 6000\nBUILD 12000\n";
  const std::string hex_bytes = times("00 ", 12000);
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const std::vector<Case> cases = {
      {{"-f", made_up}, image(hex_bytes)},
      {{"-s", "-f", made_up}, image_unspaced(hex_bytes)},
  };
  for (const char* executable : {full_binary(), compact_binary()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(executable) + " " + c.args.front());
      LateReadRun run = run_into_late_nonblocking_pipe(executable, c.args, source);
      EXPECT_EQ(run.signal, 0);
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out.size(), c.out.size());
      EXPECT_TRUE(run.out == c.out) << "standard output differs from the expected image";
    }
  }
}

}  // namespace
}  // namespace tolvar::e2e
