// The disassembler: an image read back into a program of the extended
// dialect that the run's tables assemble to exactly that image. Each line
// is proved by assembling it again in-process; the whole program is then
// assembled once more, and a line whose labels change its bytes there
// keeps its numbers instead.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "disassembly/image_input.h"
#include "disassembly/program_lines.h"
#include "disassembly/range_file.h"

namespace tolvar {

struct Assembly;

struct DisassemblyOptions {
  bool addresses = true;
  std::map<std::int32_t, std::string> names;  // --labels: names for addresses
  std::vector<std::string> header;             // comment lines that open the program
  std::vector<ByteRange> ranges;               // --ranges: what the bytes are
  std::vector<std::int32_t> entries;           // --entry: where the flow starts
};

struct Disassembly {
  std::vector<ProgramLine> lines;
  std::map<std::int32_t, std::string> labels;  // the labels placed, by address
  RenderedProgram program;
  std::size_t code_bytes = 0;  // bytes read as instructions
  std::size_t labelled_targets = 0;  // address operands that became labels
};

// The run's table, byte order and comment delimiter are those in force;
// the run's settings are left set for proving (the extended dialect).
Disassembly disassemble(Assembly& run, const ImageBytes& image, const DisassemblyOptions& options);

// The lines alone, without labels or the program proof (for --identify).
std::vector<ProgramLine> decode_lines(Assembly& run, const ImageBytes& image);

}  // namespace tolvar
