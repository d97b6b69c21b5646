// The diagnostics published, by the run that found them and the document
// they lie on: a run of one document may find errors in a file it includes,
// and that file's list is what every run found there. Replacing a run's
// findings says which lists changed, an emptied one included, so that an
// error fixed is cleared in the editor.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace tolvar {

class DiagnosticsBoard {
 public:
  // The run of `from` found `found` (a list of diagnostics by URI); the
  // lists that changed, by URI, each in full.
  std::map<std::string, nlohmann::json> replace(const std::string& from, std::map<std::string, nlohmann::json> found);
  // Every run's findings on `uri`.
  nlohmann::json list_of(const std::string& uri) const;

 private:
  std::map<std::string, std::map<std::string, nlohmann::json>> by_run_;
};

}  // namespace tolvar
