// The entries nearest to a line that no entry matches, closest first: the
// near misses that --explain lists and the gnu-form hints name. An entry is
// near when the line agrees with its pattern at least through the pattern's
// mnemonic (its text up to the first space or marker), markers stepping over
// operands. The entries are ranked by how far that agreement reaches (an
// entry that a byte operand alone keeps from matching reaches the end), then
// by how few characters of the rest differ (an edit distance in which a
// marker stands for one operand), then by search order.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace tolvar {

struct MatchTrace;
struct TableEntry;
class InstructionTable;

struct NearEntry {
  const TableEntry* entry;
  bool but_for_bytes;  // only operands too wide for a byte keep it from matching
};

struct NearEntries {
  std::vector<NearEntry> nearest;  // at most `most`, closest first
  std::size_t more = 0;            // the near entries left out
};

// Near entries of `text` whose trace `wanted` accepts (every one when it is
// empty); the table's matching entries are never among them.
NearEntries nearest_entries(const InstructionTable& table, std::string_view text, std::size_t most,
                            const std::function<bool(const MatchTrace&)>& wanted = {});

}  // namespace tolvar
