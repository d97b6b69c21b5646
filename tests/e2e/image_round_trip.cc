/*
 * Runs the executable up to three times for one case: the case's source becomes rt-image.bin, that
 * image becomes rt-program.asm, and that text becomes rt-back.bin. What one run leaves is
 * collected in memory and handed to the next as an input file, so the order is fixed. The first
 * run takes the case's arguments whole; the two later ones share a filtered list of them. A case
 * that does not qualify, or whose first run fails, returns silently, so a failure is recorded for
 * the second or third run alone.
 */
#include "e2e/image_round_trip.h"

#include <algorithm>
#include <string_view>

#include <gtest/gtest.h>

namespace tolvar::e2e {
namespace {

// Options after which a run makes no image of a program, or one that a
// binary file cannot stand for.
bool makes_no_image(const std::vector<std::string>& args) {
  constexpr std::string_view no_image[] = {"--disassemble", "--identify", "--check", "--explain", "-?", "--help",
                                           "-v", "--version", "--help-extensions", "--version-number", "-d",
                                           "--debug", "--search-tables"};
  // Whole arguments are compared, wherever they stand in the list.
  return std::any_of(args.begin(), args.end(), [&](const std::string& arg) {
    return std::find(std::begin(no_image), std::end(no_image), arg) != std::end(no_image);
  });
}

// The arguments that load the tables and set the byte order and the
// comment delimiter (an argument file may do all three), in their order: the
// disassembly and the reassembly need the same.
std::vector<std::string> table_arguments(const std::vector<std::string>& args) {
  std::vector<std::string> kept;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    bool with_value = arg == "-f" || arg == "-I" || arg == "-C" || arg == "--comment" ||
                      arg == "--args-file";
    // An option that stands last without its value is dropped: it fails this test and matches no
    // name in the other branch.
    if (with_value && k + 1 < args.size()) {
      kept.push_back(arg);
      // Steps over the value too, so it is not examined as an option: "-f t.dat -o x -b" leaves
      // "-f t.dat -b".
      kept.push_back(args[++k]);
    } else if (arg == "-b" || arg == "--big-endian" || arg == "--little-endian" || arg == "--no-big-endian") {
      kept.push_back(arg);
    }
  }
  return kept;
}

// The later runs read their source from a file, so standard input is closed; the case's own files
// come along because the table arguments may name them.
Invocation in_case_files(const E2ECase& test_case, const char* executable, std::vector<std::string> args) {
  Invocation invocation;
  invocation.executable = executable;
  invocation.files = test_case.files;
  invocation.args = std::move(args);
  invocation.stdin_mode = StdinMode::Closed;
  invocation.for_corpus = false;
  return invocation;
}

}  // namespace

void check_image_round_trip(const E2ECase& test_case, const char* executable, const Expected& expected) {
  if (expected.status != 0 || expected.out.empty() || expected.out_is_pattern || makes_no_image(test_case.args)) return;
  if (test_case.stdin_mode != StdinMode::File || test_case.stdout_mode != StdoutMode::Capture) return;
  Invocation make;
  make.executable = executable;
  make.files = test_case.files;
  make.args = test_case.args;
  for (const char* arg : {"--format", "bin", "-o", "rt-image.bin"}) make.args.push_back(arg);
  make.stdin_bytes = test_case.stdin_bytes;
  make.stdin_offset = test_case.stdin_offset;
  // Must be the name given to -o above; collected[0] is this file.
  make.collect = {"rt-image.bin"};
  make.for_corpus = false;
  ProcessResult made = run_process(make);
  // A case whose image a binary file cannot hold (a format's own checks)
  // has nothing to disassemble.
  if (made.status != 0 || !made.collected[0]) return;
  const std::string& image = *made.collected[0];

  std::vector<std::string> tables = table_arguments(test_case.args);
  // The list is passed by value, so it is still whole for the reassembly.
  Invocation disassemble = in_case_files(test_case, executable, tables);
  disassemble.files.push_back(CaseFile{"rt-image.bin", image});
  for (const char* arg : {"--disassemble", "rt-image.bin", "-o", "rt-program.asm"}) disassemble.args.push_back(arg);
  disassemble.collect = {"rt-program.asm"};
  ProcessResult program = run_process(disassemble);
  if (program.status != 0 || !program.collected[0]) {
    ADD_FAILURE() << "case " << test_case.name << ": the image of " << image.size()
                  << " bytes does not disassemble: " << program.err;
    return;
  }

  Invocation reassemble = in_case_files(test_case, executable, {"--extended"});
  reassemble.args.insert(reassemble.args.end(), tables.begin(), tables.end());
  reassemble.files.push_back(CaseFile{"rt-program.asm", *program.collected[0]});
  for (const char* arg : {"--format", "bin", "--source", "rt-program.asm", "-o", "rt-back.bin"}) {
    reassemble.args.push_back(arg);
  }
  reassemble.collect = {"rt-back.bin"};
  ProcessResult back = run_process(reassemble);
  // The tests go left to right: the bytes are compared only once the file is known to be there.
  if (back.status != 0 || !back.collected[0] || *back.collected[0] != image) {
    ADD_FAILURE() << "case " << test_case.name << ": the disassembly of its image of " << image.size()
                  << " bytes does not assemble back to it: " << back.err << "\n"
                  << program.collected[0]->substr(0, 3000);
  }
}

}  // namespace tolvar::e2e
