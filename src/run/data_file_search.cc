#include "run/data_file_search.h"

#include "base/diagnostics.h"
#include "base/path_rules.h"
#include "base/settings.h"

namespace tolvar {

DataFileSearch::DataFileSearch(DataFileOpener& files, std::span<const std::string> table_dirs,
                               const Settings& settings, Diagnostics& diag)
    : files_(files), settings_(settings), diag_(diag), table_dirs_(table_dirs.begin(), table_dirs.end()) {}

void DataFileSearch::add_directory(const std::string& dir) { include_dirs_.push_back(dir); }

std::vector<std::string> DataFileSearch::all_directories() const {
  std::vector<std::string> dirs = include_dirs_;
  dirs.insert(dirs.end(), table_dirs_.begin(), table_dirs_.end());
  return dirs;
}

std::unique_ptr<ByteSource> DataFileSearch::try_path(const std::string& path) {
  tried_.push_back(path);
  return files_.open(path);
}

std::unique_ptr<ByteSource> DataFileSearch::open(const std::string& name) {
  tried_.clear();
  if (std::unique_ptr<ByteSource> file = try_path(name)) return file;
  if (name.empty() || has_directory_part(name)) return nullptr;
  for (const auto* dirs : {&include_dirs_, &table_dirs_}) {
    if (dirs == &table_dirs_ && !settings_.search_tables) break;
    for (const std::string& dir : *dirs) {
      if (std::unique_ptr<ByteSource> file = try_path(joined_path(dir, name))) return file;
    }
  }
  if (tried_.size() > 1) {
    std::string places;
    for (const std::string& path : tried_) places += (places.empty() ? "" : ", ") + path;
    diag_.note("looked for it as " + places);
  }
  return nullptr;
}

std::vector<std::string> table_directories(const char* search_path, const std::string& installed_dir) {
  std::vector<std::string> dirs;
  std::string_view rest = search_path ? search_path : "";
  while (!rest.empty()) {
    std::size_t colon = rest.find(directory_list_separator());
    std::string_view dir = rest.substr(0, colon);
    if (!dir.empty()) dirs.emplace_back(dir);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  if (!installed_dir.empty()) dirs.push_back(installed_dir);
  return dirs;
}

}  // namespace tolvar
