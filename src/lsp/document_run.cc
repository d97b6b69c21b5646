/*
 * Runs one open document through the assembler in process and collects what came of it.
 * run_document builds the argument list with arguments_of, then hands run_tolvar sinks that keep
 * the reports and drop the output files. One WorkspaceOpener serves both steps, so its set of
 * asked paths covers the arguments as well as the program, and that set becomes files_read.
 */
#include "lsp/document_run.h"

#include "base/file_identity.h"
#include "base/path_rules.h"
#include "lsp/server_state.h"
#include "run/run.h"
#include "source/include_path.h"

namespace tolvar {
namespace {

class CollectedReports : public ReportSink {
 public:
  void report(const Report& report) override { reports.push_back(report); }
  std::vector<Report> reports;
};

class DroppedFile : public OutputFile {
 public:
  // Success is claimed at each step, so a run does not fail over an output that is dropped.
  bool write(std::string_view) override { return true; }
  bool finish() override { return true; }
  bool commit() override { return true; }
};

// Output files that go nowhere: the server writes no file.
class DroppedFiles : public FileSink {
 public:
  std::unique_ptr<OutputFile> open_file(const std::string&) override { return std::make_unique<DroppedFile>(); }
  std::optional<FileIdentity> identify(const std::string&) const override { return std::nullopt; }
};

// The gnu form from the first argument on, so that the errors of the
// arguments (a data file not found) have their places too.
std::vector<std::string> arguments_of(const ServerState& state, const Document& document, DataFileOpener& files) {
  std::vector<std::string> arguments = state.workspace.arguments(files);
  if (document.is_table()) arguments = table_check_arguments(arguments);
  arguments.insert(arguments.begin(), "--gnu-errors");
  if (document.is_table()) {
    arguments.insert(arguments.end(), {"--gnu-errors", "-f", document.path, "--check"});
  } else {
    arguments.insert(arguments.end(), {"--gnu-errors", "--source", document.path, "--source-name", document.path});
  }
  return arguments;
}

}  // namespace

std::unique_ptr<ByteSource> WorkspaceOpener::open(const std::string& name) {
  std::string path = is_absolute_path(name) || name.empty() ? name : folder_ + name;
  // The name as given is tried first: a document that names no file has its URI as its path, and
  // the folder in front would hide it.
  const Document* document = documents_.find_path(name);
  if (!document) document = documents_.find_path(path);
  // Noted before the disk is tried, so a path that turns out not to exist is in the set too.
  asked.insert(document ? document->path : plain_path(path));
  if (document) {
    std::optional<FileIdentity> identity = identity_of_path(document->path);
    // Where no identity is found for the path, as for a document not yet saved, it is made of the
    // path and zeros.
    return std::make_unique<StringSource>(document->text, identity.value_or(FileIdentity{0, 0, document->path}));
  }
  return disk_.open(path);
}

DocumentRun run_document(const ServerState& state, const Document& document, ProgramObserver* observer) {
  WorkspaceOpener files(state.documents, *state.disk, state.workspace.folder);
  DocumentRun run;
  run.arguments = arguments_of(state, document, files);
  CollectedReports reports;
  DroppedFiles outputs;
  StringSource no_input("");
  RunOutput output = run_tolvar(run.arguments, files, no_input, outputs, state.table_dirs, nullptr,
                                RunHooks{&reports, observer});
  run.reports = std::move(reports.reports);
  run.status = output.status;
  run.err = std::move(output.err);
  run.files_read = std::move(files.asked);
  return run;
}

}  // namespace tolvar
