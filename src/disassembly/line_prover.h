// The round trip of one printed line: the line assembled in-process with
// the run's own tables and pass, in the extended dialect, at the address
// it stands at. A line is proved when it places exactly the bytes read,
// leaves nothing for after the pass and gives no warning.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tolvar {

struct Assembly;
struct TableEntry;

class LineProver {
 public:
  // Sets the run up for proving: the extended dialect, plain reports (no
  // hints are worked out for a line that fails), no strict checks.
  explicit LineProver(Assembly& run);

  struct Proof {
    bool proved = false;
    const TableEntry* entry = nullptr;  // the entry the assembler chose for the text
  };
  Proof prove(const std::string& text, std::int32_t address, std::span<const std::uint8_t> bytes);

  Assembly& run() { return run_; }

 private:
  Assembly& run_;
  std::string line_;  // the text as assembled (normalised in place)
};

}  // namespace tolvar
