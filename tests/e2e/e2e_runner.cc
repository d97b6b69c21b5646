// Child-process runner for the end-to-end tests (see e2e_runner.h).
#include "e2e/e2e_runner.h"

#include "e2e/image_round_trip.h"

#include "e2e/corpus_export.h"
#include "e2e/wine_runs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace tolvar::e2e {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "tolvar-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void write_file(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream stream(path, std::ios::binary);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!stream) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return bytes.str();
}

void create_case_files(const fs::path& dir, const std::vector<CaseFile>& files) {
  for (const CaseFile& file : files) {
    if (file.is_directory) {
      fs::create_directories(dir / file.path);
    } else if (!file.link_to.empty()) {
      fs::create_directories((dir / file.path).parent_path());
      fs::create_symlink(file.link_to, dir / file.path);
    } else {
      write_file(dir / file.path, file.contents);
    }
    if (file.mode != 0) fs::permissions(dir / file.path, static_cast<fs::perms>(file.mode));
  }
}

// The write end of a stdin pipe outlives the child if it never reads:
// writes then fail with EPIPE, which must not kill the test process.
void ignore_sigpipe_once() {
  static const bool done = [] {
    signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)done;
}

void write_all(int fd, std::string bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the child closed its end
    written += static_cast<std::size_t>(n);
  }
  close(fd);
}

// Everything the child needs, prepared before fork: after it only
// async-signal-safe calls are made.
struct ChildSetup {
  std::string dir, stdin_path, stdout_path, stderr_path;
  std::vector<std::string> argv_strings;
  std::vector<char*> argv;
  int stdin_pipe_read = -1;
  off_t stdin_offset = 0;
  StdinMode stdin_mode = StdinMode::File;
  StdoutMode stdout_mode = StdoutMode::Capture;
};

[[noreturn]] void exec_child(const ChildSetup& setup) {
  signal(SIGPIPE, SIG_DFL);
  if (chdir(setup.dir.c_str()) != 0) _exit(126);
  if (setup.stdin_mode == StdinMode::File) {
    int fd = open(setup.stdin_path.c_str(), O_RDONLY);
    if (fd < 0 || lseek(fd, setup.stdin_offset, SEEK_SET) < 0 || dup2(fd, 0) < 0) _exit(126);
    close(fd);
  } else if (setup.stdin_mode == StdinMode::Pipe) {
    if (dup2(setup.stdin_pipe_read, 0) < 0) _exit(126);
  } else {
    close(0);
  }
  const char* out_path = setup.stdout_mode == StdoutMode::DevFull ? "/dev/full" : setup.stdout_path.c_str();
  int out = open(out_path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int err = open(setup.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
  close(out);
  close(err);
  execv(setup.argv[0], setup.argv.data());
  _exit(127);
}

ChildSetup prepare_child(const Invocation& invocation, const fs::path& dir, const fs::path& capture) {
  ChildSetup setup;
  setup.dir = dir.string();
  setup.stdin_path = (capture / "stdin").string();
  setup.stdout_path = (capture / "stdout").string();
  setup.stderr_path = (capture / "stderr").string();
  setup.stdin_mode = invocation.stdin_mode;
  setup.stdin_offset = static_cast<off_t>(invocation.stdin_offset);
  setup.stdout_mode = invocation.stdout_mode;
  setup.argv_strings.push_back(invocation.executable);
  setup.argv_strings.insert(setup.argv_strings.end(), invocation.args.begin(), invocation.args.end());
  prepend_launcher(setup.argv_strings);
  for (std::string& arg : setup.argv_strings) setup.argv.push_back(arg.data());
  setup.argv.push_back(nullptr);
  return setup;
}

// Waits for the child, killing it after the timeout.
void wait_for_child(pid_t pid, int timeout_seconds, ProcessResult& result) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  int wait_status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &wait_status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
    if (std::chrono::steady_clock::now() > deadline && !result.timed_out) {
      result.timed_out = true;
      kill(pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) result.signal = WTERMSIG(wait_status);
}

std::string kind_of(const fs::path& path) {
  std::error_code error;
  fs::file_status status = fs::symlink_status(path, error);
  if (error || status.type() == fs::file_type::not_found) return "none";
  if (status.type() == fs::file_type::symlink) return "link to " + fs::read_symlink(path).string();
  char octal[8];
  std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(status.permissions()) & 07777u);
  return octal;
}

}  // namespace

ProcessResult run_process(const Invocation& invocation) {
  ignore_sigpipe_once();
  TempDir dir;
  const fs::path work = dir.path() / "work";
  const fs::path capture = dir.path() / "capture";
  fs::create_directories(work);
  fs::create_directories(capture);
  create_case_files(work, invocation.files);
  write_file(capture / "stdin", invocation.stdin_bytes);

  ChildSetup setup = prepare_child(invocation, work, capture);
  int pipe_fds[2] = {-1, -1};
  if (invocation.stdin_mode == StdinMode::Pipe) {
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    setup.stdin_pipe_read = pipe_fds[0];
  }
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) exec_child(setup);

  std::thread writer;
  if (invocation.stdin_mode == StdinMode::Pipe) {
    close(pipe_fds[0]);
    writer = std::thread(write_all, pipe_fds[1], invocation.stdin_bytes);
  }
  ProcessResult result;
  // Wine's file and process calls are slower: a run of 65534 includes
  // takes a minute there on a loaded machine.
  wait_for_child(pid, invocation.timeout_seconds * (wine_loader() ? 4 : 1), result);
  if (writer.joinable()) writer.join();
  result.out = read_file(capture / "stdout");
  result.err = read_file(capture / "stderr");
  for (const std::string& path : invocation.collect) {
    result.collected_kinds.push_back(kind_of(work / path));
    if (fs::exists(work / path)) {
      result.collected.push_back(read_file(work / path));
    } else {
      result.collected.push_back(std::nullopt);
    }
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
    result.names_after.push_back(entry.path().filename().string());
  }
  std::sort(result.names_after.begin(), result.names_after.end());
  if (invocation.for_corpus) export_to_corpus(invocation, result, dir.path().filename().string());
  return result;
}

std::string escape_bytes(std::string_view bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    switch (c) {
      case '\n': text += "\\n"; break;
      case '\t': text += "\\t"; break;
      case '\r': text += "\\r"; break;
      case '\\': text += "\\\\"; break;
      case '"': text += "\\\""; break;
      default:
        if (c >= 0x20 && c < 0x7F) {
          text += static_cast<char>(c);
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          text += hex;
        }
    }
  }
  return text;
}

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_month(std::string_view text) {
  static constexpr std::string_view months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (std::string_view month : months) {
    if (text.substr(0, 3) == month) return true;
  }
  return false;
}

}  // namespace

bool matches_pattern(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] != '%' || pattern.size() < 2) {
    return !text.empty() && text[0] == pattern[0] && matches_pattern(pattern.substr(1), text.substr(1));
  }
  const std::string_view rest = pattern.substr(2);
  switch (pattern[1]) {
    case 'w':
      for (std::size_t n = 1; n <= text.size() && is_letter(text[n - 1]); ++n) {
        if (matches_pattern(rest, text.substr(n))) return true;
      }
      return false;
    case 'M': return text.size() >= 3 && is_month(text) && matches_pattern(rest, text.substr(3));
    case 'd': return !text.empty() && is_digit(text[0]) && matches_pattern(rest, text.substr(1));
    case '_': return !text.empty() && (text[0] == ' ' || is_digit(text[0])) && matches_pattern(rest, text.substr(1));
    default: return !text.empty() && text[0] == pattern[1] && matches_pattern(rest, text.substr(1));
  }
}

const char* full_binary() {
  static const std::string path = windows_binary("tolvar.exe").value_or(TOLVAR_BIN);
  return path.c_str();
}
const char* compact_binary() {
  static const std::string path = windows_binary("tolvar16.exe").value_or(TOLVAR16_BIN);
  return path.c_str();
}

namespace {

// Shows long texts around their first difference only.
std::string show_difference(const char* stream, std::string_view expected, std::string_view actual) {
  std::size_t first = 0;
  while (first < expected.size() && first < actual.size() && expected[first] == actual[first]) ++first;
  const std::size_t from = first > 60 ? first - 60 : 0;
  std::ostringstream text;
  text << "  " << stream << " differs at byte " << first << " (expected " << expected.size() << " bytes, got "
       << actual.size() << ")" << (from > 0 ? ", shown from byte " + std::to_string(from) : "") << "\n    expected: \""
       << escape_bytes(expected.substr(from, 400)) << "\""
       << "\n    actual:   \"" << escape_bytes(actual.substr(from, 400)) << "\"\n";
  return text.str();
}

}  // namespace

std::string describe_mismatch(const Expected& expected, const ProcessResult& actual) {
  std::string text;
  if (actual.timed_out) text += "  the process did not finish and was killed\n";
  if (actual.signal != 0) text += "  ended by signal " + std::to_string(actual.signal) + "\n";
  if (expected.out_is_pattern) {
    if (!matches_pattern(expected.out, actual.out)) {
      text += "  stdout does not match the pattern \"" + escape_bytes(expected.out) + "\"\n    actual: \"" +
              escape_bytes(actual.out) + "\"\n";
    }
  } else if (actual.out != expected.out) {
    text += show_difference("stdout", expected.out, actual.out);
  }
  if (actual.err != expected.err) text += show_difference("stderr", expected.err, actual.err);
  if (actual.signal == 0 && actual.status != expected.status) {
    text +=
        "  exit status: expected " + std::to_string(expected.status) + ", got " + std::to_string(actual.status) + "\n";
  }
  return text;
}

void check_case_on(const E2ECase& test_case, const char* executable, const Expected& expected) {
  if (std::optional<std::string> reason = left_out_under_wine(test_case)) GTEST_SKIP() << "left out under Wine: " << *reason;
  Invocation invocation;
  invocation.executable = executable;
  invocation.args = test_case.args;
  invocation.files = test_case.files;
  invocation.stdin_bytes = test_case.stdin_bytes;
  invocation.stdin_mode = test_case.stdin_mode;
  invocation.stdin_offset = test_case.stdin_offset;
  invocation.stdout_mode = test_case.stdout_mode;
  if (expected.out_is_pattern) invocation.out_pattern = expected.out;
  const std::string mismatch = describe_mismatch(expected, run_process(invocation));
  if (!mismatch.empty()) {
    std::string command = executable;
    for (const std::string& arg : test_case.args) command += " \"" + escape_bytes(arg) + "\"";
    ADD_FAILURE() << "case " << test_case.name << ": " << command << "\n" << mismatch;
  }
}

void PrintTo(const E2ECase& test_case, std::ostream* stream) { *stream << test_case.name; }

void check_case_on_both(const E2ECase& test_case) {
  if (std::optional<std::string> reason = left_out_under_wine(test_case)) GTEST_SKIP() << "left out under Wine: " << *reason;
  {
    SCOPED_TRACE(std::string("full build, case ") + test_case.name);
    check_case_on(test_case, full_binary(), test_case.expected);
    if (!::testing::Test::HasFailure()) check_image_round_trip(test_case, full_binary(), test_case.expected);
  }
  {
    SCOPED_TRACE(std::string("compact build, case ") + test_case.name);
    const Expected& compact = test_case.compact.value_or(test_case.expected);
    check_case_on(test_case, compact_binary(), compact);
    if (!::testing::Test::HasFailure()) check_image_round_trip(test_case, compact_binary(), compact);
  }
}

}  // namespace tolvar::e2e
