// With TOLVAR_E2E_CORPUS naming a directory, every run of a real executable
// is also written there as one JSON file: the invocation (arguments, files,
// standard input and how the streams were set up) and what the executable
// printed and returned. The WebAssembly test replays these runs on the
// modules and requires the same bytes.
#pragma once

#include "e2e/e2e_runner.h"

namespace tolvar::e2e {

// Writes the record when TOLVAR_E2E_CORPUS is set; `unique` names it.
void export_to_corpus(const Invocation& invocation, const ProcessResult& result, const std::string& unique);

}  // namespace tolvar::e2e
