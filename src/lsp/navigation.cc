/*
 * Answers navigation requests by running the program anew for each one. A handler makes an
 * Answers, whose constructor picks the program and runs it with facts_ watching; place_of then
 * turns the editor's position into a line and byte column, the facts are asked, and range_of or
 * location_of turns the places found back into the editor's lines and UTF-16 columns. The facts
 * and the texts read from disk last for one request.
 */
#include "lsp/navigation.h"

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lsp/dispatch.h"
#include "lsp/document_handlers.h"
#include "lsp/document_run.h"
#include "lsp/file_uri.h"
#include "lsp/program_facts.h"
#include "lsp/server_state.h"
#include "lsp/text_positions.h"

namespace tolvar {
namespace {

using nlohmann::json;

// A file of another place than an open document is read from the disk
// only up to this size to turn its columns into the editor's.
constexpr std::size_t most_read_bytes = std::size_t{64} << 20;

// The facts of the program a document belongs to, and the texts of the
// files they name, for the editor's positions.
class Answers {
 public:
  // The program run may be another document than the one asked about: the facts then come from the
  // including program, while positions are still looked up in document_. The run's own result is
  // dropped.
  Answers(const ServerState& state, const Document& document) : state_(state), document_(document) {
    facts_.show_relative_to(state.workspace.folder);
    run_document(state, program_of(document), &facts_);
  }

  const ProgramFacts& facts() const { return facts_; }
  const std::string& file() const { return document_.path; }

  // The 1-based line and byte column of an editor's position in the document.
  std::pair<std::uint32_t, std::uint32_t> place_of(const json& position) const {
    TextPosition at = position_of(position);
    // The column is the distance in bytes from the start of the line. After a two-byte character
    // such as é, the editor's character 1 becomes column 2.
    std::size_t start = offset_of(document_.text, TextPosition{at.line, 0});
    return {at.line + 1, static_cast<std::uint32_t>(offset_of(document_.text, at) - start)};
  }

  json range_of(const FactPlace& place) {
    std::string_view line = line_of(text_of(place.file), place.line > 0 ? place.line - 1 : 0);
    auto character = [&](std::uint32_t column) {
      // A column past the end of the line is cut to it, which keeps the slice within the text.
      return utf16_length(line.substr(0, std::min<std::size_t>(column, line.size())));
    };
    std::uint32_t line_number = place.line > 0 ? place.line - 1 : 0;
    return {{"start", {{"line", line_number}, {"character", character(place.first)}}},
            {"end", {{"line", line_number}, {"character", character(place.end)}}}};
  }

  std::string uri_of(const std::string& file) const {
    // An open document answers with the editor's own URI, as uri_of_path might spell the same file
    // differently.
    if (const Document* open = state_.documents.find_path(file)) return open->uri;
    return uri_of_path(file.starts_with('/') ? file : state_.workspace.folder + file);
  }

  json location_of(const FactPlace& place) { return {{"uri", uri_of(place.file)}, {"range", range_of(place)}}; }

 private:
  // The open program whose last run read the document, else the document.
  const Document& program_of(const Document& document) const {
    for (const auto& [uri, files] : state_.files_read) {
      // Its own entry is passed over, since the document itself is the fallback below.
      if (uri == document.uri || !files.contains(document.path)) continue;
      const Document* reader = state_.documents.find(uri);
      // A table's check is no program, and a reader that is not open cannot be run. The first
      // reader that fits wins.
      if (reader && !reader->is_table()) return *reader;
    }
    return document;
  }

  std::string_view text_of(const std::string& file) {
    // Open text comes first, as the run read that and not the file.
    if (const Document* open = state_.documents.find_path(file)) return open->text;
    // A file is read from disk once per request. Map entries do not move, so the returned view
    // holds while later files are added.
    auto [kept, added] = texts_.try_emplace(file);
    if (added) {
      std::ifstream stream(file.starts_with('/') ? file : state_.workspace.folder + file, std::ios::binary);
      char block[65536];
      std::string& text = kept->second;
      // read fails on the last, shorter block, yet gcount still tells its bytes; a file that
      // cannot be opened gives none and stays an empty text.
      while (text.size() < most_read_bytes && (stream.read(block, sizeof block) || stream.gcount() > 0)) {
        text.append(block, static_cast<std::size_t>(stream.gcount()));
      }
    }
    return kept->second;
  }

  const ServerState& state_;
  const Document& document_;
  ProgramFacts facts_;
  std::map<std::string, std::string> texts_;
};

const Document& document_of(const ServerState& state, const json& params) {
  std::string uri = params.at("textDocument").at("uri").get<std::string>();
  const Document* document = state.documents.find(uri);
  // Thrown because the returned reference cannot carry an error; it derives from json::exception,
  // as do the errors of the at calls on bad params.
  if (!document) throw json::other_error::create(501, "The document is not open: " + uri, &params);
  return *document;
}

RequestResult hover(ServerState& state, const json& params) {
  Answers answers(state, document_of(state, params));
  auto [line, column] = answers.place_of(params.at("position"));
  std::optional<HoverFact> found = answers.facts().hover(answers.file(), line, column);
  if (!found) return json(nullptr);
  return json{{"contents", {{"kind", "markdown"}, {"value", found->text}}}, {"range", answers.range_of(found->place)}};
}

RequestResult definition(ServerState& state, const json& params) {
  Answers answers(state, document_of(state, params));
  auto [line, column] = answers.place_of(params.at("position"));
  std::optional<FactPlace> found = answers.facts().definition(answers.file(), line, column);
  if (!found) return json(nullptr);
  return answers.location_of(*found);
}

RequestResult references(ServerState& state, const json& params) {
  Answers answers(state, document_of(state, params));
  auto [line, column] = answers.place_of(params.at("position"));
  // A request without a context counts as one that does not want the definition.
  bool with_definition = params.value("context", json::object()).value("includeDeclaration", false);
  json list = json::array();
  for (const FactPlace& place : answers.facts().references(answers.file(), line, column, with_definition)) {
    list.push_back(answers.location_of(place));
  }
  return list;
}

RequestResult prepare_rename(ServerState& state, const json& params) {
  Answers answers(state, document_of(state, params));
  auto [line, column] = answers.place_of(params.at("position"));
  std::string error;
  std::optional<FactPlace> found = answers.facts().rename_place(answers.file(), line, column, &error);
  if (!found) return ResponseError{rpc_error::request_failed, error};
  return answers.range_of(*found);
}

RequestResult rename(ServerState& state, const json& params) {
  Answers answers(state, document_of(state, params));
  auto [line, column] = answers.place_of(params.at("position"));
  std::string new_name = params.at("newName").get<std::string>();
  RenameFact renamed = answers.facts().rename(answers.file(), line, column, new_name);
  if (!renamed.error.empty()) return ResponseError{rpc_error::request_failed, renamed.error};
  json changes = json::object();
  for (const RenameFact::Edit& edit : renamed.edits) {
    // Edits are grouped by URI, so one rename can reach several files. The first push_back for a
    // URI turns the null made by operator[] into an array.
    changes[answers.uri_of(edit.place.file)].push_back({{"range", answers.range_of(edit.place)}, {"newText", edit.text}});
  }
  return json{{"changes", changes}};
}

// The protocol's kinds of symbol: Variable, Constant, Function.
int symbol_kind(SymbolFact::Kind kind) {
  // The kinds are listed without a default, so a compiler can warn when a new one is added; a
  // label leaves the switch for 13.
  switch (kind) {
    case SymbolFact::Kind::constant:
      return 14;
    case SymbolFact::Kind::macro:
      return 12;
    case SymbolFact::Kind::label:
      break;
  }
  return 13;
}

json symbols_json(Answers& answers, const std::vector<SymbolFact>& symbols) {
  json list = json::array();
  for (const SymbolFact& symbol : symbols) {
    json range = answers.range_of(symbol.place);
    // The protocol wants selectionRange inside range; one range for both meets that.
    json item = {{"name", symbol.name}, {"kind", symbol_kind(symbol.kind)}, {"range", range}, {"selectionRange", range}};
    if (symbol.kind != SymbolFact::Kind::macro) item["detail"] = ProgramFacts::value_text(symbol.value);
    // Nested symbols go through the same function; a leaf carries no children key.
    if (!symbol.children.empty()) item["children"] = symbols_json(answers, symbol.children);
    list.push_back(std::move(item));
  }
  return list;
}

RequestResult document_symbols(ServerState& state, const json& params) {
  Answers answers(state, document_of(state, params));
  return symbols_json(answers, answers.facts().symbols(answers.file()));
}

// The protocol's kinds of completion item: Keyword, Snippet, Variable,
// Function.
int completion_kind(CompletionFact::Kind kind) {
  switch (kind) {
    case CompletionFact::Kind::form:
      return 15;
    case CompletionFact::Kind::name:
      return 6;
    case CompletionFact::Kind::macro:
      return 3;
    case CompletionFact::Kind::mnemonic:
    case CompletionFact::Kind::directive:
      break;
  }
  return 14;
}

RequestResult completion(ServerState& state, const json& params) {
  Answers answers(state, document_of(state, params));
  auto [line, column] = answers.place_of(params.at("position"));
  json items = json::array();
  // Only the line is asked about; the client narrows the list itself as the user types.
  for (const CompletionFact& item : answers.facts().completion(answers.file(), line)) {
    items.push_back({{"label", item.label}, {"kind", completion_kind(item.kind)}, {"detail", item.detail}});
  }
  return items;
}

}  // namespace

void register_navigation_handlers(Dispatch& dispatch) {
  // A client asks only for what the capabilities announce, so a new handler needs an entry here
  // too. prepareProvider lets it send prepareRename before the rename.
  dispatch.capabilities["hoverProvider"] = true;
  dispatch.capabilities["definitionProvider"] = true;
  dispatch.capabilities["referencesProvider"] = true;
  dispatch.capabilities["renameProvider"] = {{"prepareProvider", true}};
  dispatch.capabilities["documentSymbolProvider"] = true;
  dispatch.capabilities["completionProvider"] = json::object();
  dispatch.on_request("textDocument/hover", hover);
  dispatch.on_request("textDocument/definition", definition);
  dispatch.on_request("textDocument/references", references);
  dispatch.on_request("textDocument/prepareRename", prepare_rename);
  dispatch.on_request("textDocument/rename", rename);
  dispatch.on_request("textDocument/documentSymbol", document_symbols);
  dispatch.on_request("textDocument/completion", completion);
}

}  // namespace tolvar
