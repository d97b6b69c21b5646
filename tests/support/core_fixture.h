// A run of the assembler core held in memory for the unit tests: data files
// given as strings, and the way a step ends the run (the fatal message and
// what show_line wrote before it on either stream).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "source/assembly.h"
#include "base/streams.h"
#include "edition.h"
#include "table/data_file.h"

namespace tolvar::test {

// Which executable this test binary is built for. Shared tests state both
// results where the two differ and pick one with this; they never read the
// individual edition constants they are meant to check.
inline constexpr bool compact_edition = !edition::has_expressions;

template <typename T>
constexpr T per_edition(T full, T compact) {
  return compact_edition ? compact : full;
}

// What show_line writes on standard error for `text`.
inline std::string shown(std::string_view text) { return "Line: |" + std::string(text) + "|\n"; }

// How a step ended the run.
struct Failure {
  std::string message;  // given to fatal
  std::string out;      // standard output by then (the debug-piped script)
  std::string err;      // standard error by then ("Line: |...|", distance lines)
  bool operator==(const Failure&) const = default;
};

inline void PrintTo(const Failure& f, std::ostream* os) {
  *os << "{message=\"" << f.message << "\", out=" << ::testing::PrintToString(f.out)
      << ", err=" << ::testing::PrintToString(f.err) << "}";
}

// The bytes from `from` up to, not including, `to`.
inline std::vector<int> image_bytes(const Assembly& a, std::int32_t from, std::int32_t to) {
  std::vector<int> bytes;
  for (std::int32_t p = from; p < to; ++p) bytes.push_back(a.image.at(p));
  return bytes;
}

class CoreTest : public ::testing::Test {
 protected:
  // Loads `bytes` as a data file; the first load also creates the four
  // built-in directive entries.
  void load(std::string bytes) {
    MemoryOpener opener;
    opener.files["test.dat"] = std::move(bytes);
    load_data_file(a.table, a.diag, opener, "test.dat");
  }

  // Runs a step that must end the run and tells how it ended.
  template <typename Step>
  Failure failure_of(Step&& step) {
    try {
      step();
    } catch (const FatalError& error) {
      return Failure{error.message, a.diag.out, a.diag.err};
    }
    ADD_FAILURE() << "the step did not end the run";
    return Failure{"(no fatal error)", a.diag.out, a.diag.err};
  }

  Assembly a;
};

}  // namespace tolvar::test
