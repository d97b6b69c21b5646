/*
 * Answers the path questions for POSIX, where a slash anywhere means a directory part and a
 * leading one an absolute path.
 */
#include "base/path_rules.h"

namespace tolvar {

bool is_path_separator(char c) { return c == '/'; }

char directory_list_separator() { return ':'; }

bool has_directory_part(std::string_view path) { return path.find('/') != std::string_view::npos; }

bool is_absolute_path(std::string_view path) { return path.starts_with('/'); }

}  // namespace tolvar
