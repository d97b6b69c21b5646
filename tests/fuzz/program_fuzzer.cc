// Fuzz target: a data file and a source program, both from one input. The
// first byte chooses options (bit 0 "-s", 1 "-q", 2 "-d", 3 "-b", 4 "-C ;",
// 5 the table as "default.dat" without "-f", 6 the table loaded twice); the
// rest is the data file up to the first "\n==\n" and the source after it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  unsigned flags = static_cast<unsigned char>(bytes.front());
  bytes.remove_prefix(1);

  constexpr std::string_view separator = "\n==\n";
  std::size_t cut = bytes.find(separator);
  std::string table(bytes.substr(0, cut));
  std::string source(cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + separator.size()));

  std::vector<std::string> arguments;
  tolvar::fuzz::Expectation expect;
  if (flags & 1) arguments.push_back("-s");
  if (flags & 2) arguments.push_back("-q");
  if (flags & 4) arguments.push_back("-d");
  if (flags & 8) arguments.push_back("-b");
  if (flags & 16) arguments.insert(arguments.end(), {"-C", ";"});
  expect.spaces = (flags & 1) == 0;
  expect.debug_piped = (flags & 4) != 0;
  std::string table_name = (flags & 32) ? "default.dat" : "t.dat";
  if (!(flags & 32)) arguments.insert(arguments.end(), {"-f", table_name});
  if (flags & 64) arguments.insert(arguments.end(), {"-f", table_name});

  tolvar::fuzz::run_checked(arguments, {{table_name, table}}, source, expect);
  return 0;
}
