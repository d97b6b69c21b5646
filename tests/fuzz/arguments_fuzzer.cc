// Fuzz target: argument vectors. The input splits at NUL bytes into the
// arguments; a few data files exist in memory and standard input holds a
// small program that uses them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_support.h"

namespace {

const std::map<std::string, std::string> files = {
    {"default.dat", "NOP|00\nLOAD #|1C #\nLOAD $|2C $\nBACK $|4E ^\nJUMP $|3F %\n"},
    {"-f", "HALT|FF\n"},
    {"b.dat", "* big\nLOAD $|2D $\nWORD $,$|$$\n"},
    {"empty.dat", ""},
    {"x.dat", "*tolvar: extended big-endian\nIN0 A,(#)|ED 38 ~#\nLOAD #|1D ~#\n"},
};

const std::string_view program =
    "@TOP: LOAD 300 // word\n"
    "@L: LOAD 5 // five ; or a comment after -C ;\n"
    "BACK @TOP\n"
    "PAD 4, NOP\n"
    "HALT\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\0');
    arguments.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  }
  tolvar::fuzz::Expectation expect;
  expect.spaces.reset();      // the arguments decide
  expect.debug_piped.reset();  // likewise
  expect.screens_possible = true;
  expect.table_tools = std::any_of(arguments.begin(), arguments.end(),
                                   [](const std::string& a) { return a == "--check" || a == "--explain" || a == "--syntax"; });
  expect.disassembly = std::any_of(arguments.begin(), arguments.end(),
                                   [](const std::string& a) { return a == "--disassemble" || a == "--identify"; });
  tolvar::fuzz::run_checked(arguments, files, program, expect);
  return 0;
}
