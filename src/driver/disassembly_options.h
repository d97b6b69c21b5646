// The disassembler's options: --disassemble FILE, --origin ADDR,
// --input-format NAME, --labels FILE, --no-addresses and --identify FILE.
// The first five only note what is asked; the disassembly runs after the
// arguments, in place of the pass. --identify ranks the tables at once and
// the run ends after the arguments.
#pragma once

#include <span>

#include "driver/options.h"

namespace tolvar {

struct Assembly;
class FileSink;
class NotingOpener;

std::span<const ValueOption> disassembly_value_options();
std::span<const ActionOption> disassembly_action_options();

bool disassembly_requested(const Assembly& assembly);

// Reads the image, disassembles it with the tables loaded and writes the
// program on standard output or to the -o file.
void run_disassembly(Assembly& assembly, NotingOpener& files, FileSink& sink);

}  // namespace tolvar
