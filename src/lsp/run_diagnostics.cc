/*
 * Turns the reports of one run into language server diagnostics, grouped by the URI of the file
 * they belong to. diagnostics_of makes one Places for the run and passes it through every report,
 * so that files read from disk are shared between them. Report places count lines and byte columns
 * from 1, with 0 for none, while the protocol counts from 0 in UTF-16 units, so each range needs
 * the text of its line.
 */
#include "lsp/run_diagnostics.h"

#include <algorithm>
#include <memory>

#include "lsp/document_run.h"
#include "lsp/file_uri.h"
#include "lsp/server_state.h"
#include "lsp/text_positions.h"
#include "source/include_path.h"

namespace tolvar {
namespace {

using nlohmann::json;

// The numbers are the protocol's: 1 error, 2 warning, 3 information. The return after the switch
// covers a value outside the enumeration and treats it as an error.
int severity_number(ReportSeverity severity) {
  switch (severity) {
    case ReportSeverity::error:
      return 1;
    case ReportSeverity::warning:
      return 2;
    case ReportSeverity::note:
      return 3;
  }
  return 1;
}

json position(std::uint32_t line, std::uint32_t character) { return {{"line", line}, {"character", character}}; }

// Where the reports of one run lie: the URIs of their files and the text of
// the lines they point at, read once for each file.
class Places {
 public:
  // Keeps references, so the document and the state must outlive this object.
  Places(const Document& document, const ServerState& state) : document_(document), state_(state) {}

  std::string uri_of(const std::string& file) const {
    if (file.empty()) return document_.uri;
    // An open document is answered by the URI it was opened with, so the diagnostics attach to
    // that document even if a URI built from the path would be spelled differently.
    if (const Document* open = open_document(file)) return open->uri;
    return uri_of_path(plain_path(path_of(file)));
  }

  // The place's range; the document's first line for a place on no line.
  json range(const ReportPlace& place) {
    std::uint32_t line = place.line > 0 ? place.line - 1 : 0;
    std::string_view text = line_text(place.line > 0 ? place.file : std::string(), line);
    // Without a column the whole line is marked.
    if (place.line == 0 || place.column == 0) {
      return {{"start", position(line, 0)}, {"end", position(line, utf16_length(text))}};
    }
    // Both ends are cut to the line, since the text at hand may be shorter than the one the run
    // read. Column 5 with length 3 gives characters 4 to 7 in plain ASCII, but 3 to 6 if a
    // two-byte "é" stands before it.
    std::size_t first = std::min<std::size_t>(place.column - 1, text.size());
    std::size_t end = std::min<std::size_t>(first + place.length, text.size());
    std::uint32_t start = utf16_length(text.substr(0, first));
    // At least one unit wide, so that a report of length 0 or one past the line's end still has
    // something to mark.
    std::uint32_t stop = start + std::max<std::uint32_t>(utf16_length(text.substr(first, end - first)), 1);
    return {{"start", position(line, start)}, {"end", position(line, stop)}};
  }

  json location(const ReportPlace& place) {
    return {{"uri", place.line > 0 ? uri_of(place.file) : document_.uri}, {"range", range(place)}};
  }

 private:
  std::string path_of(const std::string& file) const {
    // The folder is joined as it is, so it has to end in "/".
    return file.starts_with('/') ? file : state_.workspace.folder + file;
  }

  // The open document a report's file name stands for (a file name that is
  // no path, such as an "untitled:" URI, by that name).
  const Document* open_document(const std::string& file) const {
    const Document* open = state_.documents.find_path(file);
    return open ? open : state_.documents.find_path(path_of(file));
  }

  std::string_view line_text(const std::string& file, std::uint32_t line) {
    if (file.empty()) return line_of(document_.text, line);
    if (const Document* open = open_document(file)) return line_of(open->text, line);
    std::string path = path_of(file);
    // A file that cannot be opened stays in the map as empty text and is not tried again for this
    // run. Views into these strings stay valid as more files are added, because std::map does not
    // move its elements.
    auto [known, fresh] = disk_texts_.try_emplace(path);
    if (fresh) {
      if (std::unique_ptr<ByteSource> source = state_.disk->open(path)) {
        char buffer[65536];
        while (std::size_t got = source->read_some(buffer, sizeof buffer)) known->second.append(buffer, got);
      }
    }
    return line_of(known->second, line);
  }

  const Document& document_;
  const ServerState& state_;
  std::map<std::string, std::string> disk_texts_;
};

std::string message_of(const Report& report) {
  // A report that names a file but no line is listed under the document itself, so the message has
  // to say which file it means.
  if (report.place.line > 0 || report.place.file.empty()) return report.message;
  return report.place.file + ": " + report.message;
}

json diagnostic_of(const Report& report, Places& places, bool related_information) {
  json diagnostic = {{"range", places.range(report.place)},
                     {"severity", severity_number(report.severity)},
                     {"source", "tolvar"},
                     {"message", message_of(report)}};
  if (report.notes.empty()) return diagnostic;
  // For a client that does not take related information, the notes become further lines of the
  // message and their places are dropped.
  if (!related_information) {
    std::string message = diagnostic["message"].get<std::string>();
    for (const ReportNote& note : report.notes) message += "\nnote: " + note.message;
    diagnostic["message"] = message;
    return diagnostic;
  }
  json related = json::array();
  for (const ReportNote& note : report.notes) {
    // A note without a file of its own points at the report's place, as the protocol wants a
    // location for each related entry.
    const ReportPlace& place = note.place.file.empty() ? report.place : note.place;
    related.push_back({{"location", places.location(place)}, {"message", note.message}});
  }
  diagnostic["relatedInformation"] = related;
  return diagnostic;
}

// The first line of what a run that made no report wrote.
json unplaced_failure(const DocumentRun& run) {
  std::string first = run.err.substr(0, run.err.find('\n'));
  if (first.empty()) first = "The run failed";
  return {{"range", {{"start", position(0, 0)}, {"end", position(0, 0)}}},
          {"severity", 1},
          {"source", "tolvar"},
          {"message", first}};
}

}  // namespace

std::map<std::string, json> diagnostics_of(const DocumentRun& run, const Document& document, const ServerState& state) {
  Places places(document, state);
  std::map<std::string, json> found;
  for (const Report& report : run.reports) {
    std::string uri = report.place.line > 0 ? places.uri_of(report.place.file) : document.uri;
    auto [list, fresh] = found.try_emplace(uri, json::array());
    list->second.push_back(diagnostic_of(report, places, state.related_information));
  }
  // A run that failed without a report would otherwise look like a success with nothing to show.
  // The map is still empty here, so the assignment replaces nothing.
  if (run.status != 0 && run.reports.empty()) found[document.uri] = json::array({unplaced_failure(run)});
  return found;
}

}  // namespace tolvar
