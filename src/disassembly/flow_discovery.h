// Following the flow from entry points. From each entry point the
// instructions are read one after another; an entry's flow mark says
// whether the next one is reached and whether its address operands are
// places the flow goes to. What is reached is code; an instruction is
// read only where every one of its bytes is left to the flow and none
// belongs to an instruction already read.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "disassembly/image_input.h"
#include "disassembly/instruction_choice.h"
#include "disassembly/range_file.h"

namespace tolvar {

class CandidateIndex;
class InstructionTable;
class LineProver;

// Whether an entry of the table carries a flow mark.
bool table_marks_flow(const InstructionTable& table);

// The instructions reached, by address. `roles` holds the role of each
// byte of the image; the flow goes only where it is ByteRole::flow.
std::map<std::int32_t, ChosenInstruction> discover_code(const CandidateIndex& index, LineProver& prover,
                                                        const ImageBytes& image, const std::vector<ByteRole>& roles,
                                                        const std::vector<std::int32_t>& entries, bool big_endian);

}  // namespace tolvar
