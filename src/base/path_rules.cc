/*
 * Finds and adds directory separators, leaving the choice of separator characters to the
 * platform's is_path_separator.
 */
#include "base/path_rules.h"

namespace tolvar {

std::size_t last_separator(std::string_view path) {
  // k stays one past the character tested, so the unsigned count stops at 0 without wrapping.
  for (std::size_t k = path.size(); k > 0; --k) {
    if (is_path_separator(path[k - 1])) return k - 1;
  }
  return std::string_view::npos;
}

std::string joined_path(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (!dir.empty() && !is_path_separator(dir.back())) path += '/';
  path += name;
  return path;
}

}  // namespace tolvar
