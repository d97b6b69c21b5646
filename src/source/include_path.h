// Where an included file is: a relative name is relative to the directory of
// the including file (standard input: the current directory). Paths are
// compared in a plain form, "." and "dir/.." steps taken out, so that a file
// that includes itself by another spelling is found.
#pragma once

#include <string>
#include <string_view>

namespace tolvar {

// `including` is the including file's path, empty for standard input.
std::string included_path(std::string_view including, std::string_view requested);

// The plain form: no empty or "." steps, no "name/.." pair; "." for nothing.
std::string plain_path(std::string_view path);

}  // namespace tolvar
