// What a run takes from the process it lives in: its arguments and
// environment in UTF-8, standard streams that carry bytes as they are, and
// the installed tables directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tolvar {

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

// Before anything is read or written: a closed pipe on standard output
// becomes a write error rather than the end of the process, and no stream
// translates line ends.
void prepare_standard_streams();

// The arguments after the program's name.
std::vector<std::string> process_arguments(int argc, char** argv);

// Nothing when the variable is not set.
std::optional<std::string> environment_variable(const char* name);

// The folder the process was started in; empty when it cannot be told.
std::string working_folder();

// The directory the tables were installed in, from the one the build was
// configured with: a relative one (the Windows archive's "tables") is
// taken beside the executable.
std::string installed_tables_directory(const std::string& configured);

}  // namespace tolvar
