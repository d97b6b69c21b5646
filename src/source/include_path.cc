#include "source/include_path.h"

#include <vector>

#include "base/path_rules.h"

namespace tolvar {

std::string plain_path(std::string_view path) {
  bool absolute = is_path_separator(path.empty() ? '\0' : path[0]);
  std::vector<std::string_view> steps;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = start;
    while (end < path.size() && !is_path_separator(path[end])) ++end;
    std::string_view step = path.substr(start, end - start);
    start = end + 1;
    if (step.empty() || step == ".") continue;
    if (step == ".." && !steps.empty() && steps.back() != "..") {
      steps.pop_back();
    } else if (step != ".." || !absolute) {
      steps.push_back(step);
    }
  }
  std::string plain = absolute ? "/" : "";
  for (std::size_t k = 0; k < steps.size(); ++k) {
    if (k > 0) plain += '/';
    plain += steps[k];
  }
  return plain.empty() ? "." : plain;
}

std::string included_path(std::string_view including, std::string_view requested) {
  if (is_absolute_path(requested)) return plain_path(requested);
  std::size_t slash = last_separator(including);
  std::string joined(slash == std::string_view::npos ? std::string_view() : including.substr(0, slash + 1));
  joined += requested;
  return plain_path(joined);
}

}  // namespace tolvar
