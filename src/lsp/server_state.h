// What the handlers of the server share: the open documents, the workspace
// whose arguments runs use, the diagnostics published so far, and the way to
// tell the client something. The server owns one for its life.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <string>

#include "lsp/diagnostics_board.h"
#include "lsp/documents.h"
#include "lsp/workspace_args.h"

namespace tolvar {

class DataFileOpener;
class ProgramObserver;

struct ServerState {
  Documents documents;
  DataFileOpener* disk = nullptr;  // the files of the disk (tests: files in memory)
  Workspace workspace;
  std::span<const std::string> table_dirs;  // where --search-tables looks
  DiagnosticsBoard diagnostics;
  // The client shows a diagnostic's notes as its related information.
  bool related_information = false;
  // The files each document's last run read, by the document's URI: an
  // edit of one of them runs that document again.
  std::map<std::string, std::set<std::string>> files_read;
  // Sends a notification to the client.
  std::function<void(const std::string& method, nlohmann::json params)> notify;
  // Attached to the run of every document that publishes diagnostics, when
  // set: watches the program as it is assembled.
  std::function<ProgramObserver*(const Document&)> observer_for_run;
};

}  // namespace tolvar
