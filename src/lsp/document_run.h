// A run of the assembler in process on an open document, as the command
// line would run it with the workspace's arguments: a program is assembled
// (its INCLUDEs read from the open documents first, then from the disk), a
// data file is checked as --check checks it. No file is ever written: the
// outputs the arguments ask for are dropped.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/report_sink.h"
#include "base/streams.h"

namespace tolvar {

struct Document;
class Documents;
class ProgramObserver;
struct ServerState;

// Opens the open documents first, then the files of the disk; a relative
// name is taken from the workspace folder. Notes every path it was asked for.
class WorkspaceOpener : public DataFileOpener {
 public:
  WorkspaceOpener(const Documents& documents, DataFileOpener& disk, std::string folder)
      : documents_(documents), disk_(disk), folder_(std::move(folder)) {}
  std::unique_ptr<ByteSource> open(const std::string& name) override;

  std::set<std::string> asked;  // in plain form

 private:
  const Documents& documents_;
  DataFileOpener& disk_;
  std::string folder_;
};

struct DocumentRun {
  std::vector<std::string> arguments;
  std::vector<Report> reports;
  int status = 0;
  std::string err;               // what the run wrote on standard error
  std::set<std::string> files_read;  // every path the run asked for
};

// Runs `document` with `observer` (null for none) watching the program.
DocumentRun run_document(const ServerState& state, const Document& document, ProgramObserver* observer = nullptr);

}  // namespace tolvar
