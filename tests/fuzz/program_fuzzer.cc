// Fuzz target: a data file and a source program, both from one input. The
// first byte chooses options (bit 0 "-s", 1 "-q", 2 "-d", 3 "-b", 4 "-C ;",
// 5 the table as "default.dat" without "-f", 6 the table loaded twice, 7
// "--extended"); the rest is the data file up to the first "\n==\n" and the
// source after it. The source can also be included as "inc.asm".
// Beyond the common checks, the same input with spaces or debug-piped mode
// switched must give the same bytes and the same error in the other form,
// and the indexed choice of an entry must be the plain walk's for every line;
// --gnu-errors changes only standard error, and --strict only turns a
// complete run into an error, never changes its bytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "source/assembly.h"
#include "source/line_reader.h"
#include "table/data_file.h"
#include "table/matcher.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr unsigned spaces_off = 1, debug_piped = 4, extended = 128;

std::vector<std::string> arguments_for(unsigned flags, const std::string& table_name) {
  std::vector<std::string> arguments;
  // The extended dialect reports in the gnu form by default; the checks
  // below compare the classic form with the gnu form, each chosen before
  // the data file is read.
  if (flags & extended) arguments.push_back("--no-gnu-errors");
  if (flags & spaces_off) arguments.push_back("-s");
  if (flags & 2) arguments.push_back("-q");
  if (flags & debug_piped) arguments.push_back("-d");
  if (flags & 8) arguments.push_back("-b");
  if (flags & 16) arguments.insert(arguments.end(), {"-C", ";"});
  if (!(flags & 32)) arguments.insert(arguments.end(), {"-f", table_name});
  if (flags & 64) arguments.insert(arguments.end(), {"-f", table_name});
  if (flags & extended) arguments.push_back("--extended");
  return arguments;
}

// The hex digits of a printed image without the spacing.
std::string digits_of(std::string_view out) {
  std::string digits;
  for (char c : out)
    if (c != ' ' && c != '\n') digits += c;
  return digits;
}

// What a run without debug-piped mode becomes with it: the shown text moves
// from the "Line:" line on standard error to the script on standard output.
tolvar::RunOutput as_debug_piped(tolvar::RunOutput run) {
  constexpr std::string_view head = "Line: |";
  // Warnings stay on standard error in debug-piped mode too.
  std::size_t warnings = tolvar::fuzz::warnings_length(run.err);
  if (run.status == 0 || run.err.compare(warnings, head.size(), head) != 0) return run;
  std::size_t end = run.err.find('\n', warnings);
  std::string text = run.err.substr(warnings + head.size(), end - warnings - head.size() - 1);
  run.out = "a\n" + text + "\n\nu\nq\n";
  run.err.erase(warnings, end + 1 - warnings);
  return run;
}

// The text the line assembler looks up for a line: normalised, without its
// label definition and the spaces after it.
std::string instruction_of(std::string line, tolvar::SpaceRule rule) {
  tolvar::normalize_spaces(line, rule);
  if (line.starts_with('@') && line.find(':') != std::string::npos) line.erase(0, line.find(':') + 1);
  line.erase(0, line.find_first_not_of(' '));
  return line;
}

// Names for the extended dialect's choice: one fits a byte, one a word,
// one is negative; every other name is unknown.
class SomeNames : public tolvar::KnownNames {
 public:
  std::optional<std::int32_t> value_of(std::string_view name) const override {
    if (name == "@L") return 5;
    if (name == "@W") return 300;
    if (name == "@N") return -1;
    return std::nullopt;
  }
};

void require_same_choice(const tolvar::TableEntry* indexed, const tolvar::TableEntry* walked, const std::string& text) {
  if (indexed == walked) return;
  std::fprintf(stderr, "fuzz invariant broken: the index chooses another entry than the plain walk for |%s|\n",
               text.c_str());
  std::abort();
}

void check_matcher(const std::map<std::string, std::string>& files, const std::string& table_name, bool twice,
                   std::string_view source) {
  tolvar::Assembly a;
  tolvar::MemoryOpener opener;
  opener.files = files;
  try {
    for (int load = 0; load < (twice ? 2 : 1); ++load) tolvar::load_data_file(a.table, a.diag, opener, table_name);
  } catch (const tolvar::FatalError&) {
    return;  // a table that does not load (a bad declaration) has no entries to choose from
  }
  std::vector<std::string> texts = {"NOP"};
  for (std::size_t start = 0; start <= source.size();) {
    std::size_t end = std::min(source.find('\n', start), source.size());
    std::string line(source.substr(start, end - start));
    texts.push_back(line);
    texts.push_back(instruction_of(line, tolvar::SpaceRule::classic));
    texts.push_back(instruction_of(line, tolvar::SpaceRule::extended));
    start = end + 1;
  }
  SomeNames names;
  for (const std::string& text : texts) {
    require_same_choice(tolvar::find_best_entry(a.table, text), tolvar::find_best_entry_linear(a.table, text), text);
    require_same_choice(tolvar::find_best_entry(a.table, text, names),
                        tolvar::find_best_entry_linear(a.table, text, names), text);
  }
  tolvar::release_all(a);
}

bool same(const tolvar::RunOutput& a, const tolvar::RunOutput& b) {
  return a.out == b.out && a.err == b.err && a.status == b.status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tolvar::fuzz::require;
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  unsigned flags = static_cast<unsigned char>(bytes.front());
  bytes.remove_prefix(1);

  constexpr std::string_view separator = "\n==\n";
  std::size_t cut = bytes.find(separator);
  std::string table(bytes.substr(0, cut));
  std::string source(cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + separator.size()));
  const std::string table_name = (flags & 32) ? "default.dat" : "t.dat";
  const std::map<std::string, std::string> files = {{table_name, table}, {"inc.asm", source}};

  tolvar::fuzz::Expectation expect;
  expect.spaces = (flags & spaces_off) == 0;
  expect.debug_piped = (flags & debug_piped) != 0;
  const tolvar::RunOutput run =
      tolvar::fuzz::run_checked(arguments_for(flags, table_name), files, source, expect);

  const tolvar::RunOutput respaced =
      tolvar::fuzz::run_in_memory(arguments_for(flags ^ spaces_off, table_name), files, source);
  require(respaced.status == run.status, "spacing does not change the status", respaced);
  if (run.status == 0) {
    require(digits_of(respaced.out) == digits_of(run.out), "spacing does not change the bytes", respaced);
  } else {
    require(respaced.out == run.out && respaced.err == run.err, "spacing does not change an error", respaced);
  }

  const tolvar::RunOutput other =
      tolvar::fuzz::run_in_memory(arguments_for(flags ^ debug_piped, table_name), files, source);
  const bool piped_now = flags & debug_piped;
  const tolvar::RunOutput& plain = piped_now ? other : run;
  const tolvar::RunOutput& piped = piped_now ? run : other;
  require(same(as_debug_piped(plain), piped), "debug-piped mode only moves the shown text", piped);

  // The gnu form changes only standard error, and only of a failed run.
  std::vector<std::string> gnu_arguments = arguments_for(flags, table_name);
  if (flags & extended) gnu_arguments.erase(gnu_arguments.begin());
  gnu_arguments.insert(gnu_arguments.begin(), "--gnu-errors");
  const tolvar::RunOutput gnu = tolvar::fuzz::run_in_memory(gnu_arguments, files, source);
  require(gnu.status == run.status && gnu.out == run.out, "the gnu form changes only standard error", gnu);
  if (run.status == 0) {
    require(tolvar::fuzz::warnings_length(gnu.err) == gnu.err.size(), "the gnu form of a complete run only warns", gnu);
  }
  if (run.status == 1) require(tolvar::fuzz::is_gnu_failure_report(gnu.err), "a gnu-form report", gnu);

  // Strict mode may only turn a complete run into an error, never change its bytes.
  std::vector<std::string> strict_arguments = arguments_for(flags, table_name);
  strict_arguments.insert(strict_arguments.begin(), "--strict");
  const tolvar::RunOutput strict = tolvar::fuzz::run_in_memory(strict_arguments, files, source);
  if (run.status == 0 && strict.status == 0) require(strict.out == run.out, "strict mode keeps the bytes", strict);
  if (run.status != 0) require(strict.status == run.status, "strict mode keeps a failure", strict);
  require(strict.status == 0 || tolvar::fuzz::is_failure_report(strict.err, flags & debug_piped),
          "strict mode ends with a known report", strict);

  check_matcher(files, table_name, flags & 64, source);
  return 0;
}
