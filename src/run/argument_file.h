// Argument files: the arguments of a run kept in a file, one a line, so that
// a build and an editor agree on them. Spaces and tabs around an argument
// are dropped; empty lines and lines whose first character is "#" are
// skipped. A relative "-I" directory or "--args-file" name is taken from the
// file's folder, and so is a relative "-f" name when the file is there
// (otherwise the name is looked for as on the command line); "." and ".."
// in the joined path are resolved by its text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

// Argument files naming argument files nest at most this deep.
inline constexpr std::size_t max_argument_file_depth = 8;

// The arguments of an argument file's text, as written.
std::vector<std::string> argument_file_lines(std::string_view text);

// The folder part of `path` with its final "/" ("" for a bare name).
std::string folder_of(const std::string& path);

// Rewrites the values of "-I", "--args-file" and "-f" in `arguments` (read from a file in
// `folder`) as described above; `exists` tells whether a data file opens.
void place_in_folder(std::vector<std::string>& arguments, const std::string& folder,
                     const std::function<bool(const std::string&)>& exists);

}  // namespace tolvar
