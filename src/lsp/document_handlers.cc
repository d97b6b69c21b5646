#include "lsp/document_handlers.h"

#include <vector>

#include "lsp/dispatch.h"
#include "lsp/document_run.h"
#include "lsp/run_diagnostics.h"
#include "lsp/server_state.h"

namespace tolvar {
namespace {

using nlohmann::json;

void publish(ServerState& state, const std::map<std::string, json>& lists) {
  for (const auto& [uri, list] : lists) {
    json params = {{"uri", uri}, {"diagnostics", list}};
    if (const Document* document = state.documents.find(uri)) params["version"] = document->version;
    state.notify("textDocument/publishDiagnostics", std::move(params));
  }
}

void withdraw(ServerState& state, const std::string& uri) {
  state.files_read.erase(uri);
  publish(state, state.diagnostics.replace(uri, {}));
}

// True when the last run of another open program read the document.
bool included_elsewhere(const ServerState& state, const Document& document) {
  if (document.is_table()) return false;
  for (const auto& [uri, files] : state.files_read) {
    if (uri == document.uri || !files.contains(document.path)) continue;
    const Document* reader = state.documents.find(uri);
    if (reader && !reader->is_table()) return true;
  }
  return false;
}

void run_one(ServerState& state, const std::string& uri) {
  const Document* document = state.documents.find(uri);
  if (!document || document->is_arguments()) return;
  if (included_elsewhere(state, *document)) return withdraw(state, uri);
  ProgramObserver* observer = state.observer_for_run ? state.observer_for_run(*document) : nullptr;
  DocumentRun run = run_document(state, *document, observer);
  std::map<std::string, json> changed = state.diagnostics.replace(uri, diagnostics_of(run, *document, state));
  changed[uri] = state.diagnostics.list_of(uri);
  publish(state, changed);
  state.files_read[uri] = std::move(run.files_read);
  if (document->is_table()) return;
  for (const auto& [other, open] : state.documents.all()) {
    if (other != uri && !open.is_table() && state.files_read[uri].contains(open.path) && state.files_read.contains(other)) {
      withdraw(state, other);
    }
  }
}

// The open documents whose last run read `path`, but `uri` itself.
std::vector<std::string> readers_of(const ServerState& state, const std::string& uri, const std::string& path) {
  std::vector<std::string> readers;
  for (const auto& [reader, files] : state.files_read) {
    if (reader != uri && files.contains(path)) readers.push_back(reader);
  }
  return readers;
}

TextPosition position_of(const json& position) {
  return TextPosition{position.at("line").get<std::uint32_t>(), position.at("character").get<std::uint32_t>()};
}

TextChange change_of(const json& change) {
  TextChange taken;
  taken.text = change.at("text").get<std::string>();
  if (change.contains("range")) {
    const json& range = change["range"];
    taken.range = TextRange{position_of(range.at("start")), position_of(range.at("end"))};
  }
  return taken;
}

void did_open(ServerState& state, const json& params) {
  const json& item = params.at("textDocument");
  std::string uri = item.at("uri").get<std::string>();
  state.documents.open(uri, item.value("languageId", std::string()), item.value("version", std::int64_t{0}),
                       item.at("text").get<std::string>());
  refresh_documents(state, uri);
}

void did_change(ServerState& state, const json& params) {
  const json& item = params.at("textDocument");
  std::string uri = item.at("uri").get<std::string>();
  std::int64_t version = item.value("version", std::int64_t{0});
  std::vector<TextChange> changes;
  for (const json& change : params.at("contentChanges")) changes.push_back(change_of(change));
  for (TextChange& change : changes) {
    if (!state.documents.change(uri, version, std::move(change))) return;
  }
  refresh_documents(state, uri);
}

void did_close(ServerState& state, const json& params) {
  std::string uri = params.at("textDocument").at("uri").get<std::string>();
  const Document* document = state.documents.find(uri);
  if (!document) return;
  std::string path = document->path;
  std::set<std::string> read = state.files_read[uri];
  state.documents.close(uri);
  withdraw(state, uri);
  for (const std::string& reader : readers_of(state, uri, path)) run_one(state, reader);
  for (const auto& [other, open] : state.documents.all()) {
    if (read.contains(open.path) && !state.files_read.contains(other)) run_one(state, other);
  }
}

}  // namespace

void refresh_documents(ServerState& state, const std::string& uri) {
  const Document* document = state.documents.find(uri);
  if (!document) return;
  std::string path = document->path;
  run_one(state, uri);
  for (const std::string& reader : readers_of(state, uri, path)) run_one(state, reader);
}

void register_document_handlers(Dispatch& dispatch) {
  dispatch.capabilities["textDocumentSync"] = {{"openClose", true}, {"change", 2}};
  dispatch.on_notification("textDocument/didOpen", did_open);
  dispatch.on_notification("textDocument/didChange", did_change);
  dispatch.on_notification("textDocument/didClose", did_close);
}

}  // namespace tolvar
