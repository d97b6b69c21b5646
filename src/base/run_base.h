// What every subsystem of a run works on: the options, the reporting, the
// record of where the text being assembled came from, and the code image.
// The subsystems' own state (table, labels, fix-ups) sits above this, in the
// assembly that the pass drives.
#pragma once

#include <memory>

#include "base/code_image.h"
#include "base/diagnostics.h"
#include "base/field_check.h"
#include "base/program_watch.h"
#include "base/run_hooks.h"
#include "base/settings.h"
#include "base/source_map.h"

namespace tolvar {

struct RunBase {
  Settings settings;
  SourceMap sources;
  Diagnostics diag{settings, sources};
  CodeImage image;
  Placements placements;  // strict mode: which line placed each byte
  RunHooks hooks;         // what an in-process caller watches
  std::unique_ptr<ProgramWatch> watch;  // set when hooks.program is
};

}  // namespace tolvar
