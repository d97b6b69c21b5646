/*
 * Takes arguments, environment and working folder from POSIX as they are, with no change of
 * encoding.
 */
#include "base/process.h"

#include <csignal>
#include <cstdlib>

#include <unistd.h>

namespace tolvar {

// With the signal ignored, writing to a closed pipe fails with EPIPE and the caller sees the
// error.
void prepare_standard_streams() { std::signal(SIGPIPE, SIG_IGN); }

std::vector<std::string> process_arguments(int argc, char** argv) {
  // An argc of 0 leaves no program name to skip, and the range is then empty.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string installed_tables_directory(const std::string& configured) { return configured; }

std::string working_folder() {
  std::string folder;
  // Given a null buffer, getcwd allocates the result itself, so it is freed here once copied.
  if (char* here = getcwd(nullptr, 0)) {
    folder = here;
    std::free(here);
  }
  return folder;
}

}  // namespace tolvar
