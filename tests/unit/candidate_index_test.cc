// The disassembler's candidate index against the plain rule: over seeded
// random bytes, most of them opening with a real entry's bytes, the index
// hands out exactly the entries, in search order, that decode_entry reads
// there when every entry is tried.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/streams.h"
#include "disassembly/template_decoder.h"
#include "source/assembly.h"
#include "table/data_file.h"
#include "table/instruction_table.h"

namespace tolvar {
namespace {

const std::vector<std::vector<std::string>> table_sets = {
    {"z80.dat", "z80-bits-extended.dat"}, {"z80.dat", "z80-index-bits.dat"}, {"6502.dat", "65c02.dat", "65c02-bits.dat"},
    {"8051.dat"}, {"stm8.dat"}, {"sm83.dat"}, {"4510.dat"}, {"hc08.dat"}, {"rabbit.dat"}, {"tlcs90.dat"}};

// Eight bytes: an entry's fixed bytes where its template has them, random
// ones elsewhere, or all random.
std::vector<std::uint8_t> bytes_near(std::mt19937& engine, const std::vector<const TableEntry*>& entries) {
  std::vector<std::uint8_t> bytes(EncodingSteps::max_bytes);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(engine());
  if (engine() % 4 == 0) return bytes;
  const EncodingSteps& steps = entries[engine() % entries.size()]->steps;
  std::size_t at = 0;
  for (std::size_t k = 0; k < steps.step_count && at < bytes.size(); ++k) {
    const EncodingStep& step = steps.steps[k];
    if (step.kind == EncodingStep::Kind::fixed) {
      for (std::size_t b = 0; b < step.count && at < bytes.size(); ++b) bytes[at++] = steps.bytes[step.first + b];
    } else if (step.kind == EncodingStep::Kind::field) {
      at += step.marker == '$' || step.marker == '%' ? 2 : 1;
    }
  }
  return bytes;
}

TEST(CandidateIndex, HandsOutWhatTryingEveryEntryDecodes) {
  std::mt19937 engine(26);
  for (const std::vector<std::string>& set : table_sets) {
    Assembly a;
    FileSystemOpener files;
    for (const std::string& name : set) load_data_file(a.table, a.diag, files, std::string(TOLVAR_SOURCE_DIR) + "/tables/" + name);
    std::vector<const TableEntry*> all;
    for (const TableEntry& entry : a.table.search_order()) all.push_back(&entry);
    CandidateIndex index(a.table);
    DecodedEntry decoded;
    for (int round = 0; round < 3000; ++round) {
      std::vector<std::uint8_t> bytes = bytes_near(engine, all);
      std::vector<const TableEntry*> plain;
      for (const TableEntry* entry : all) {
        bool data = true;
        for (std::size_t k = 0; k < entry->steps.step_count; ++k) data = data && entry->steps.steps[k].kind != EncodingStep::Kind::fixed;
        if (data || a.table.is_directive(entry)) continue;
        if (decode_entry(*entry, bytes, 0x100, false, decoded) == DecodeResult::decoded) plain.push_back(entry);
      }
      std::span<const TableEntry* const> indexed = index.candidates(bytes);
      ASSERT_EQ(std::vector<const TableEntry*>(indexed.begin(), indexed.end()), plain) << set.front() << " round " << round;
    }
  }
}

}  // namespace
}  // namespace tolvar
