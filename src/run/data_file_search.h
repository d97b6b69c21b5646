// Finding a data file named by "-f": the name as given first, then, for a
// bare name (no directory part), the directories of "-I" options met so far, then the
// table directories the run starts with (TOLVAR_PATH's, then the installed
// tables directory). The first file that opens wins; when none does, a note
// (shown with --gnu-errors) lists where it looked.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/streams.h"

namespace tolvar {

class Diagnostics;
struct Settings;

class DataFileSearch : public DataFileOpener {
 public:
  // `files` opens the candidates; `table_dirs` are searched after every "-I";
  // `diag` takes the note of a search that found nothing.
  // The table directories are searched while `settings` asks for it
  // (--search-tables); the "-I" directories always.
  DataFileSearch(DataFileOpener& files, std::span<const std::string> table_dirs, const Settings& settings,
                 Diagnostics& diag);

  // A directory from "-I": searched after the earlier ones, before the table
  // directories.
  void add_directory(const std::string& dir);

  std::unique_ptr<ByteSource> open(const std::string& name) override;

  // The "-I" directories met so far, then the table directories, whether
  // or not they are searched for "-f" (--identify tries them all).
  std::vector<std::string> all_directories() const;

  // Every path the last open() tried, in order.
  const std::vector<std::string>& places_tried() const { return tried_; }

 private:
  std::unique_ptr<ByteSource> try_path(const std::string& path);

  DataFileOpener& files_;
  const Settings& settings_;
  Diagnostics& diag_;
  std::vector<std::string> include_dirs_;
  std::vector<std::string> table_dirs_;
  std::vector<std::string> tried_;
};

// The table directories of a run: the non-empty entries of `search_path`
// (separated as TOLVAR_PATH is: ":", on Windows ";"; null when unset), then `installed_dir`.
std::vector<std::string> table_directories(const char* search_path, const std::string& installed_dir);

}  // namespace tolvar
