#include "run/argument_file.h"

#include <filesystem>

#include "base/path_rules.h"

namespace tolvar {

namespace {

std::string_view trimmed(std::string_view line) {
  constexpr std::string_view blanks = " \t\r";
  std::size_t first = line.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(blanks) + 1 - first);
}

bool is_relative(const std::string& path) { return !path.empty() && !is_absolute_path(path); }

// "proj/sub/../t.dat" as "proj/t.dat": the same file wherever no symbolic
// link stands in the way, and a name that files held in memory know too.
// Spelt with "/" on every system, as the run shows its paths.
std::string joined(const std::string& folder, const std::string& name) {
  return std::filesystem::path(folder + name).lexically_normal().generic_string();
}

}  // namespace

std::vector<std::string> argument_file_lines(std::string_view text) {
  std::vector<std::string> arguments;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = trimmed(text.substr(0, end));
    if (!line.empty() && line.front() != '#') arguments.emplace_back(line);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return arguments;
}

std::string folder_of(const std::string& path) {
  std::size_t slash = last_separator(path);
  return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

void place_in_folder(std::vector<std::string>& arguments, const std::string& folder,
                     const std::function<bool(const std::string&)>& exists) {
  if (folder.empty()) return;
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    std::string& value = arguments[i + 1];
    bool always = option == "-I" || option == "--args-file";
    if (!always && option != "-f") continue;
    if (is_relative(value) && (always || exists(joined(folder, value)))) value = joined(folder, value);
    ++i;
  }
}

}  // namespace tolvar
