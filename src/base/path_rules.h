// How this system spells paths: which characters separate directories,
// and which separates the directories of a list (TOLVAR_PATH). POSIX has
// "/" and ":"; Windows takes "\" and "/" alike, knows "C:" as a drive, and
// separates a list with ";". A directory and a name are joined with "/"
// on both, so that the paths a run shows are the same everywhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvar {

bool is_path_separator(char c);

// What separates the directories of a search list.
char directory_list_separator();

// True when `path` names a directory as well as a file ("dir/x.dat", and
// on Windows "C:x.dat" too); a bare name is searched for in the table
// directories.
bool has_directory_part(std::string_view path);

// True when `path` does not depend on the current directory ("/x"; on
// Windows also "\x", "C:\x" and "\\server\share").
bool is_absolute_path(std::string_view path);

// Where the last separator of `path` is; npos when there is none.
std::size_t last_separator(std::string_view path);

// `dir` and `name` with a separator between them unless `dir` is empty or
// ends in one.
std::string joined_path(std::string_view dir, std::string_view name);

}  // namespace tolvar
