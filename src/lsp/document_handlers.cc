/*
 * Keeps the published diagnostics in step with the documents the editor opens, changes and closes.
 * Each notification updates the stored documents and then runs again those it affects, found
 * through files_read, which holds the paths each document's last run read. A program that another
 * open program includes is not run by itself: its findings come from the including run, and its
 * own are withdrawn. An entry in files_read therefore also marks a document that has run on its
 * own.
 */
#include "lsp/document_handlers.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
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
    // A list may lie on an included file that is not open; it then goes out without a version.
    if (const Document* document = state.documents.find(uri)) params["version"] = document->version;
    state.notify("textDocument/publishDiagnostics", std::move(params));
  }
}

void withdraw(ServerState& state, const std::string& uri) {
  // With the entry gone, the document no longer counts as a reader of other files or as having run
  // on its own.
  state.files_read.erase(uri);
  publish(state, state.diagnostics.replace(uri, {}));
}

// True when the last run of another open program read the document.
bool included_elsewhere(const ServerState& state, const Document& document) {
  if (document.is_table()) return false;
  for (const auto& [uri, files] : state.files_read) {
    // The document's own run does not count as another program including it.
    if (uri == document.uri || !files.contains(document.path)) continue;
    const Document* reader = state.documents.find(uri);
    if (reader && !reader->is_table()) return true;
  }
  return false;
}

// The open programs that the run of `uri` included and that ran on their
// own before: their findings are now those of this run.
void withdraw_included(ServerState& state, const std::string& uri) {
  const std::set<std::string>& read = state.files_read[uri];
  for (const auto& [other, open] : state.documents.all()) {
    // Leaving out `uri` also keeps `read` valid, since withdraw erases the entry of the document
    // it is given.
    if (other != uri && !open.is_table() && read.contains(open.path) && state.files_read.contains(other)) {
      withdraw(state, other);
    }
  }
}

void run_one(ServerState& state, const std::string& uri) {
  const Document* document = state.documents.find(uri);
  if (!document || document->is_arguments()) return;
  if (included_elsewhere(state, *document)) return withdraw(state, uri);
  ProgramObserver* observer = state.observer_for_run ? state.observer_for_run(*document) : nullptr;
  DocumentRun run = run_document(state, *document, observer);
  std::map<std::string, json> changed = state.diagnostics.replace(uri, diagnostics_of(run, *document, state));
  // The document's own list is sent even if it did not change, so that each run publishes it with
  // the current version.
  changed[uri] = state.diagnostics.list_of(uri);
  publish(state, changed);
  // This has to come before withdraw_included, which reads the entry to learn what the run
  // included.
  state.files_read[uri] = std::move(run.files_read);
  if (!document->is_table()) withdraw_included(state, uri);
}

// The open documents whose last run read `path`, but `uri` itself.
std::vector<std::string> readers_of(const ServerState& state, const std::string& uri, const std::string& path) {
  // The URIs are copied out because the callers run these documents, which changes files_read.
  std::vector<std::string> readers;
  for (const auto& [reader, files] : state.files_read) {
    if (reader != uri && files.contains(path)) readers.push_back(reader);
  }
  return readers;
}

// A line or character count: an integer, a negative one taken as 0 and one
// past the range of 32 bits as its largest value; anything else is refused.
std::uint32_t count_of(const json& number) {
  if (number.is_number_unsigned()) {
    // 5000000000, for one, becomes 4294967295.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(number.get<std::uint64_t>(), UINT32_MAX));
  }
  // The JSON parser stores non-negative integers as unsigned, so a parsed number that gets here is
  // negative.
  if (number.is_number_integer()) return 0;
  throw std::invalid_argument("not a count");
}

// The document's version: an integer, else 0.
std::int64_t version_of(const json& item) {
  return item.contains("version") && item["version"].is_number_integer() ? item["version"].get<std::int64_t>() : 0;
}

TextPosition position_of(const json& position) {
  return TextPosition{count_of(position.at("line")), count_of(position.at("character"))};
}

TextChange change_of(const json& change) {
  TextChange taken;
  taken.text = change.at("text").get<std::string>();
  // In the protocol a change without a range gives the whole new text.
  if (change.contains("range")) {
    const json& range = change["range"];
    taken.range = TextRange{position_of(range.at("start")), position_of(range.at("end"))};
  }
  return taken;
}

void did_open(ServerState& state, const json& params) {
  const json& item = params.at("textDocument");
  std::string uri = item.at("uri").get<std::string>();
  state.documents.open(uri, item.value("languageId", std::string()), version_of(item),
                       item.at("text").get<std::string>());
  refresh_documents(state, uri);
}

void did_change(ServerState& state, const json& params) {
  const json& item = params.at("textDocument");
  std::string uri = item.at("uri").get<std::string>();
  std::int64_t version = version_of(item);
  std::vector<TextChange> changes;
  // All changes are read before the first is applied, so one of the wrong shape throws while the
  // document is still untouched.
  for (const json& change : params.at("contentChanges")) changes.push_back(change_of(change));
  // The order matters: each change's positions count in the text the previous one left.
  for (TextChange& change : changes) {
    if (!state.documents.change(uri, version, std::move(change))) return;
  }
  refresh_documents(state, uri);
}

void did_close(ServerState& state, const json& params) {
  std::string uri = params.at("textDocument").at("uri").get<std::string>();
  const Document* document = state.documents.find(uri);
  if (!document) return;
  // The path and the files read are copied now, because closing and withdrawing remove what they
  // are taken from.
  std::string path = document->path;
  std::set<std::string> read = state.files_read[uri];
  state.documents.close(uri);
  withdraw(state, uri);
  for (const std::string& reader : readers_of(state, uri, path)) run_one(state, reader);
  // Programs that only the closed one included have no run of their own and would be left without
  // diagnostics. If A included B, B is in `read` without an entry in files_read and is run here;
  // run_one still withdraws it if another open program reads it.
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
  // The readers are looked up after the run, which may have withdrawn some of them. If the
  // document is included elsewhere, run_one only withdrew it, and these runs report on its new
  // text.
  for (const std::string& reader : readers_of(state, uri, path)) run_one(state, reader);
}

void register_document_handlers(Dispatch& dispatch) {
  // 2 is the protocol's incremental sync: changes arrive as ranges with their new text, as
  // change_of reads them.
  dispatch.capabilities["textDocumentSync"] = {{"openClose", true}, {"change", 2}};
  dispatch.on_notification("textDocument/didOpen", did_open);
  dispatch.on_notification("textDocument/didChange", did_change);
  dispatch.on_notification("textDocument/didClose", did_close);
}

}  // namespace tolvar
