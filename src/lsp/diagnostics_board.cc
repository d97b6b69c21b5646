/*
 * Keeps the findings of each run and, when one run's are replaced, compares the merged lists
 * before and after to tell which documents' lists differ.
 */
#include "lsp/diagnostics_board.h"

#include <set>

namespace tolvar {

using nlohmann::json;

json DiagnosticsBoard::list_of(const std::string& uri) const {
  json list = json::array();
  for (const auto& [from, found] : by_run_) {
    auto here = found.find(uri);
    if (here == found.end()) continue;
    for (const json& diagnostic : here->second) list.push_back(diagnostic);
  }
  return list;
}

std::map<std::string, json> DiagnosticsBoard::replace(const std::string& from, std::map<std::string, json> found) {
  // The old findings' URIs count as well as the new: a document the run no longer reports on would
  // otherwise be missed.
  std::set<std::string> touched;
  auto old = by_run_.find(from);
  if (old != by_run_.end()) {
    for (const auto& [uri, list] : old->second) touched.insert(uri);
  }
  for (const auto& [uri, list] : found) touched.insert(uri);
  std::map<std::string, json> before;
  // list_of reads by_run_, so these lists have to be made before it is altered.
  for (const std::string& uri : touched) before[uri] = list_of(uri);
  if (found.empty()) {
    by_run_.erase(from);
  } else {
    by_run_[from] = std::move(found);
  }
  std::map<std::string, json> changed;
  for (const std::string& uri : touched) {
    json now = list_of(uri);
    if (now != before[uri]) changed[uri] = std::move(now);
  }
  return changed;
}

}  // namespace tolvar
