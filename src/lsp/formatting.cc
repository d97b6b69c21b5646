/*
 * Answers a formatting request with one edit of the whole text, or with none. format_document lays
 * the program out, then calls assembled twice with the same arguments, once with the old text and
 * once with the new, and compares the bytes each run left on standard output. The server's own
 * documents are not changed by any of this; the edit is the client's to apply.
 */
#include "lsp/formatting.h"

#include <string>
#include <vector>

#include "base/streams.h"
#include "editing/program_format.h"
#include "lsp/dispatch.h"
#include "lsp/document_run.h"
#include "lsp/server_state.h"
#include "lsp/text_positions.h"
#include "run/argument_settings.h"
#include "run/run.h"

namespace tolvar {
namespace {

using nlohmann::json;

constexpr int message_warning = 2;

// The run of the document's program with `text` in its place; the image
// goes to standard output whatever the arguments say.
RunOutput assembled(const ServerState& state, const Document& document, const std::vector<std::string>& arguments,
                    const std::string& text) {
  // The trial text replaces the document in a copy only, where the opener finds it before the file
  // on disk.
  Documents documents = state.documents;
  documents.open(document.uri, document.language_id, document.version, text);
  WorkspaceOpener files(documents, *state.disk, state.workspace.folder);
  // Other outputs the arguments ask for go to this sink and are not compared.
  MemorySink outputs;
  StringSource no_input("");
  return run_tolvar(arguments, files, no_input, outputs, state.table_dirs);
}

// Where the text ends, as the editor counts: lines end at LF, CRLF or CR.
TextPosition end_of(std::string_view text) {
  std::uint32_t line = 0;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    ++line;
    line_start = i + 1;
  }
  return {line, utf16_length(text.substr(line_start))};
}

json whole_text_edit(const std::string& before, const std::string& after) {
  TextPosition end = end_of(before);
  json range = {{"start", {{"line", 0}, {"character", 0}}},
                {"end", {{"line", end.line}, {"character", end.character}}}};
  return json::array({{{"range", range}, {"newText", after}}});
}

// No edit, and the client shows why.
json refused(ServerState& state, const std::string& why) {
  if (state.notify) state.notify("window/showMessage", {{"type", message_warning}, {"message", "Not formatted: " + why}});
  return json::array();
}

RequestResult format_document(ServerState& state, const json& params) {
  std::string uri = params.at("textDocument").at("uri").get<std::string>();
  const Document* document = state.documents.find(uri);
  if (!document) return ResponseError{rpc_error::invalid_params, "The document is not open: " + uri};
  if (document->is_table() || document->is_arguments()) return json::array();  // no program
  WorkspaceOpener files(state.documents, *state.disk, state.workspace.folder);
  std::vector<std::string> arguments = state.workspace.arguments(files);
  // Placed after the workspace's arguments, so that the last -o is the one for standard output.
  arguments.insert(arguments.end(), {"--source", document->path, "--source-name", document->path, "-o", "-"});
  // The dialect must come from the same arguments as the runs, or the formatter could take another
  // character for the comment delimiter.
  Settings settings = settings_after_arguments(arguments, files, state.table_dirs);
  std::string formatted = format_program(document->text, {settings.comment_delimiter, settings.extended});
  // Nothing to change, so both runs are spared.
  if (formatted == document->text) return json::array();
  RunOutput before = assembled(state, *document, arguments, document->text);
  if (before.status != 0) return refused(state, "the program does not assemble, so there is no image to keep");
  RunOutput after = assembled(state, *document, arguments, formatted);
  if (after.status != 0 || after.out != before.out) return refused(state, "the formatted program assembles to another image");
  return whole_text_edit(document->text, formatted);
}

}  // namespace

void register_formatting_handlers(Dispatch& dispatch) {
  dispatch.on_request("textDocument/formatting", format_document);
  dispatch.capabilities["documentFormattingProvider"] = true;
}

}  // namespace tolvar
