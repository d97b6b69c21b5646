// Choosing the line for one place of the image. Every candidate entry
// whose fixed bytes are there is decoded and its line spelt; a line is kept
// only when the round trip proves it. Among the proved lines the one whose
// entry the assembler itself chooses for the text comes first, then the
// longest, then the earliest in search order. Where none is proved, the
// reason says why, for the comment of the DB line.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "disassembly/operand_spelling.h"

namespace tolvar {

class CandidateIndex;
struct TableEntry;
class LineProver;

struct ChosenInstruction {
  std::size_t length = 0;  // 0: no line proved
  SpelledLine line;
  const TableEntry* entry = nullptr;  // the entry the assembler chooses for the line
  std::string reason;  // when none was proved: "no entry begins with 7E" ...
  bool nothing_begins = false;  // no candidate's first fixed bytes are there
};

ChosenInstruction choose_instruction(const CandidateIndex& candidates, LineProver& prover,
                                     std::span<const std::uint8_t> bytes, std::int32_t address, bool big_endian);

// "DD 7E": the bytes as the comments show them.
std::string shown_bytes(std::span<const std::uint8_t> bytes);

}  // namespace tolvar
