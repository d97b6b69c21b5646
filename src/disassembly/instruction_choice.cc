/*
 * Picks the line for one place by decoding each candidate entry, spelling its operands and having
 * the prover assemble the text. Best holds the leading proved line, while Tally remembers how far
 * the unproved ones came, and only feeds the reason when nothing was proved.
 */
#include "disassembly/instruction_choice.h"

#include "disassembly/line_prover.h"
#include "disassembly/template_decoder.h"
#include "output/hex_digits.h"
#include "table/instruction_table.h"

namespace tolvar {
namespace {

// What the candidates came to, for the reason of a place none proves.
struct Tally {
  std::size_t longest_decoded = 0;  // bytes of the longest candidate decoded
  bool cut_short = false;
};

struct Best {
  ChosenInstruction chosen;
  bool chosen_by_assembler = false;
};

// The length decides only between lines of equal standing. It must be strictly greater, so of two
// equal lines the one met first stays.
bool better(bool by_assembler, std::size_t length, const Best& best) {
  if (best.chosen.length == 0) return true;
  if (by_assembler != best.chosen_by_assembler) return by_assembler;
  return length > best.chosen.length;
}

// Proves the candidate's line in each spelling until one holds.
void try_candidate(const TableEntry& entry, const DecodedEntry& decoded, LineProver& prover,
                   std::span<const std::uint8_t> bytes, std::int32_t address, Best& best) {
  for (const Spelling& spelling : spellings) {
    // The first spelling is tried in any case; another one only if it would change the text, which
    // saves a proof of the same line.
    if (&spelling != &spellings[0] && !spelling_matters(decoded, spelling)) continue;
    std::optional<SpelledLine> line = spell_line(entry.pattern, entry.origin.extended, decoded, spelling);
    // Spelling fails only on a value that does not fit behind a fixed "-", which no other spelling
    // changes, so the candidate is given up.
    if (!line) return;
    LineProver::Proof proof = prover.prove(line->text(), address, bytes.first(decoded.length));
    if (proof.proved) {
      bool by_assembler = proof.entry == &entry;
      if (better(by_assembler, decoded.length, best)) {
        best.chosen.length = decoded.length;
        best.chosen.line = std::move(*line);
        // This is the entry the assembler took for the text, which may differ from the candidate
        // that was decoded.
        best.chosen.entry = proof.entry;
        best.chosen_by_assembler = by_assembler;
      }
      return;
    }
  }
}

void try_all(std::span<const TableEntry* const> entries, LineProver& prover, std::span<const std::uint8_t> bytes,
             std::int32_t address, bool big_endian, Best& best, Tally& tally) {
  DecodedEntry decoded;
  for (const TableEntry* entry : entries) {
    DecodeResult result = decode_entry(*entry, bytes, address, big_endian, decoded);
    if (result == DecodeResult::cut_short) tally.cut_short = true;
    if (result != DecodeResult::decoded) continue;
    if (decoded.length > tally.longest_decoded) tally.longest_decoded = decoded.length;
    // A longer line proved by the assembler's own choice cannot be beaten.
    if (!better(true, decoded.length, best)) continue;
    try_candidate(*entry, decoded, prover, bytes, address, best);
  }
}

}  // namespace

std::string shown_bytes(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (std::uint8_t byte : bytes) {
    if (!text.empty()) text += ' ';
    append_hex(text, byte, 2);
  }
  return text;
}

// `bytes` must not be empty, since the last reason below shows its first byte.
ChosenInstruction choose_instruction(const CandidateIndex& candidates, LineProver& prover,
                                     std::span<const std::uint8_t> bytes, std::int32_t address, bool big_endian) {
  Best best;
  Tally tally;
  try_all(candidates.candidates(bytes), prover, bytes, address, big_endian, best, tally);
  tally.cut_short = tally.cut_short || candidates.cut_short();
  if (best.chosen.length > 0) return std::move(best.chosen);
  ChosenInstruction none;
  // A candidate that decoded but was not proved says more than one cut short, so it is reported
  // first.
  if (tally.longest_decoded > 0) {
    none.reason = "no entry encodes " + shown_bytes(bytes.first(tally.longest_decoded)) + " as read";
  } else if (tally.cut_short) {
    none.reason = "the bytes end inside an instruction that begins " + shown_bytes(bytes);
  } else {
    none.nothing_begins = true;
    none.reason = "no entry begins with " + shown_bytes(bytes.first(1));
  }
  return none;
}

}  // namespace tolvar
