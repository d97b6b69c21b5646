// The same tables of cases run on the Windows executables under Wine:
// with TOLVAR_E2E_WINE set to Wine's loader and TOLVAR_E2E_WINDOWS_BUILD to
// the folder of tolvar.exe and tolvar16.exe, every run starts the loader
// with the .exe, and the results are held to the native expectations.
// Cases that need a POSIX file system are left out, each with its reason.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "e2e/e2e_runner.h"

namespace tolvar::e2e {

// Wine's loader, when the runs go through it.
const std::optional<std::string>& wine_loader();

// The Windows executable `name` ("tolvar.exe") when the runs go through
// Wine; nothing otherwise.
std::optional<std::string> windows_binary(const char* name);

// Puts Wine's loader in front of `command` (the executable, then its
// arguments) when the runs go through Wine.
void prepend_launcher(std::vector<std::string>& command);

// Why a case cannot run under Wine (a symbolic link, permissions, a
// device of its own), or nothing when it can.
std::optional<std::string> left_out_under_wine(const E2ECase& test_case);

}  // namespace tolvar::e2e
