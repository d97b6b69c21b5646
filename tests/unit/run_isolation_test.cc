// Whole runs in one process: each run starts from the defaults whatever the
// runs before it did or how they ended, so tests and fuzzers can repeat runs
// freely and main is just one of them.
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/run.h"
#include "base/streams.h"

namespace tolvar {
namespace {

RunOutput run(std::vector<std::string> arguments, std::string source) {
  MemoryOpener files;
  files.files["t.dat"] = "NOP|00\nLOAD $|2C $\nBACK $|4E ^\n";
  files.files["default.dat"] = "NOP|01\n";
  StringSource input(source);
  return run_tolvar(arguments, files, input);
}

const std::string program = "@L: LOAD @L\nBACK @L\n";

TEST(RunIsolation, EveryRunStartsFromTheDefaults) {
  const RunOutput plain = run({"-f", "t.dat"}, program);
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out, "\n2C 00 01 4E FB \n");

  // Runs that change every setting, define labels, record fix-ups, or fail
  // half-way through the pass or the fix-ups, leave nothing behind.
  const std::vector<std::pair<std::vector<std::string>, std::string>> disturbances = {
      {{"-s", "-b", "-q", "-d", "-C", ";", "-f", "t.dat", "-f", "t.dat"}, "ORG $8000\n@M: LOAD @M\nNOP\n"},
      {{"-f", "t.dat"}, "@L: LOAD @X\n"},
      {{"-f", "t.dat"}, "@L: NOP\n@L: NOP\n"},
      {{"-d", "-f", "t.dat"}, "BUILD 59999\nNOP\n"},
      {{"-f", "missing.dat"}, ""},
      {{"-?"}, ""},
      {{}, "NOP\n"},
  };
  for (const auto& [arguments, source] : disturbances) {
    run(arguments, source);
    const RunOutput again = run({"-f", "t.dat"}, program);
    EXPECT_EQ(again.out, plain.out) << "after a run with the source " << source;
    EXPECT_EQ(again.err, plain.err);
    EXPECT_EQ(again.status, plain.status);
  }
}

TEST(RunIsolation, TheDefaultDataFileIsLoadedOnlyWithoutDashF) {
  EXPECT_EQ(run({}, "NOP").out, "\n01 \n");
  EXPECT_EQ(run({"-f", "t.dat"}, "NOP").out, "\n00 \n");
}

}  // namespace
}  // namespace tolvar
