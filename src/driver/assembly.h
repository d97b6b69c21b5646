// The state of one run: options, instruction table, labels, fix-ups and the
// code image. Every subsystem works on the run it is given, so a whole run
// can happen in-process (tests, fuzzers) as often as needed.
#pragma once

#include "codegen/code_image.h"
#include "driver/diagnostics.h"
#include "driver/settings.h"
#include "symbols/fixups.h"
#include "symbols/labels.h"
#include "table/instruction_table.h"

namespace tolvar {

struct Assembly {
  Settings settings;
  Diagnostics diag{settings};
  InstructionTable table;
  LabelTable labels;
  FixupList fixups;
  CodeImage image;
};

// Empties the fix-up list, the label table and the instruction table, in
// that order.
void release_all(Assembly& assembly);

}  // namespace tolvar
