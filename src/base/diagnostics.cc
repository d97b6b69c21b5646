#include "base/diagnostics.h"

#include <algorithm>

#include "base/display_columns.h"
#include "base/shown_names.h"
#include "base/spaces.h"
#include "base/streams.h"

namespace tolvar {
namespace {

// The part of a line as read that became its normalised text: up to a NUL
// byte, then up to the comment delimiter.
std::string_view uncommented(std::string_view line, std::string_view delimiter, SpaceRule rule) {
  line = line.substr(0, line.find('\0'));
  return line.substr(0, comment_start(line, delimiter, rule));
}

// The column of a byte of the line; past its end, one column a byte.
std::uint32_t column_of(std::string_view line, std::size_t offset) {
  std::uint32_t column = display_column(line, offset);
  if (offset > line.size()) column += static_cast<std::uint32_t>(offset - line.size());
  return column;
}

}  // namespace

void Diagnostics::show_line(std::string_view text) {
  std::string_view shown = sources_.shown(text);
  if (settings_.debug_piped) {
    out += "a\n";
    out += shown;
    out += "\n\nu\nq\n";
  } else if (!settings_.gnu_form()) {
    err += "Line: |";
    err += shown;
    err += "|\n";
  }
  locate(text);
}

void Diagnostics::locate(std::string_view text) {
  if (!tracking()) return;
  Place place;
  place.spot = sources_.spot_of(text, &place.in_text);
  place.length = static_cast<std::uint32_t>(sources_.written_length(text));
  place_ = place;
}

void Diagnostics::locate_spot(const SourceSpot& spot, std::size_t length) {
  if (!tracking()) return;
  Place place;
  place.spot = spot;
  place.in_text = true;
  place.length = static_cast<std::uint32_t>(length);
  place_ = place;
}

void Diagnostics::locate_file(std::string_view name) {
  if (!tracking()) return;
  Place place;
  place.file = name;
  place_ = place;
}

void Diagnostics::locate_columns(std::uint32_t column, std::uint32_t length) {
  if (!tracking()) return;
  Place place;
  place.spot = sources_.current();
  place.raw_column = column;
  place.length = length;
  place_ = place;
}

void Diagnostics::drain_out(std::size_t least) {
  if (!out_stream_ || out.size() < least) return;
  out_stream_->write(out);
  out.clear();
}

void Diagnostics::note(std::string text) {
  if (tracking()) notes_.push_back(Note{std::move(text), std::nullopt});
}

void Diagnostics::note_at(const SourceSpot& spot, std::size_t length, std::string text) {
  if (!tracking()) return;
  Place place;
  place.spot = spot;
  place.in_text = true;
  place.length = static_cast<std::uint32_t>(length);
  notes_.push_back(Note{std::move(text), place});
}

std::string Diagnostics::detailed(std::string_view message, std::string_view detail) const {
  std::string text(message);
  if (settings_.gnu_form()) text += " (" + std::string(detail) + ")";
  return text;
}

void Diagnostics::warn(std::string_view text, std::string_view message, std::string note_text) {
  warnings.emplace_back(message);
  if (!settings_.gnu_form()) {
    err += "Line: |" + std::string(sources_.shown(text)) + "|\nWarning: " + std::string(message) + "\n";
    return;
  }
  Diagnostics report(settings_, sources_);
  report.locate(text);
  report.note(std::move(note_text));
  err += report.gnu_report(message, "warning");
  if (sink_) sink_->report(report.record(message, ReportSeverity::warning));
}

void Diagnostics::fatal(std::string_view message) { throw FatalError{std::string(message)}; }

void Diagnostics::fatal_showing(std::string_view text, std::string_view message) {
  show_line(text);
  fatal(message);
}

void Diagnostics::report_fatal(std::string_view message) {
  if (sink_) sink_->report(record(message, ReportSeverity::error));
  if (!settings_.gnu_form()) {
    err += "Fatal error: " + shown_name(message) + "\n";
    return;
  }
  err += gnu_report(message);
}

std::string Diagnostics::gnu_report(std::string_view message, std::string_view severity) const {
  std::string text;
  Place current;
  current.spot = sources_.current();
  Place place = place_.value_or(current);
  if (!place.file.empty()) {
    text += shown_name(place.file) + ": " + std::string(severity) + ": " + shown_name(message) + "\n";
  } else if (place.spot.line == 0 || place.spot.file >= sources_.file_count()) {
    text += "tolvar: " + std::string(severity) + ": " + shown_name(message) + "\n";
  } else {
    report_at_line(place, severity, message, text);
    return text;
  }
  for (const Note& note : notes_) text += "tolvar: note: " + shown_name(note.text) + "\n";
  return text;
}

std::string Diagnostics::where(const Place& place, std::uint32_t column) const {
  return shown_name(sources_.file_name(place.spot.file)) + ":" + std::to_string(place.spot.line) + ":" + std::to_string(column);
}

Diagnostics::Bytes Diagnostics::bytes_of(const Place& place, std::string_view line) const {
  std::size_t first_byte = 0;
  std::size_t end_byte = 0;
  if (place.raw_column > 0) {
    first_byte = place.raw_column - 1;
    end_byte = first_byte + std::max<std::uint32_t>(place.length, 1);
  } else {
    // Back from the normalised text to the line as read.
    SpaceRule rule = settings_.extended ? SpaceRule::extended : SpaceRule::classic;
    std::vector<std::uint32_t> origins = normalized_origins(uncommented(line, settings_.comment_delimiter, rule), rule);
    std::size_t last = origins.size() - 1;  // the entry for the end
    std::size_t first = place.in_text ? std::min<std::size_t>(place.spot.offset, last) : 0;
    std::size_t end = place.in_text ? std::min<std::size_t>(first + place.length, last) : last;
    first_byte = origins[first];
    end_byte = end > first ? origins[end - 1] + 1 : first_byte + 1;
  }
  return Bytes{first_byte, end_byte};
}

Diagnostics::Columns Diagnostics::columns_of(const Place& place, std::string_view line) const {
  // Bytes of the line first, then columns as an editor counts them.
  Bytes bytes = bytes_of(place, line);
  Columns columns;
  columns.column = column_of(line, bytes.first);
  columns.width = column_of(line, bytes.end) - columns.column;
  return columns;
}

ReportPlace Diagnostics::report_place(const Place& place) const {
  ReportPlace where;
  if (!place.file.empty()) {
    where.file = place.file;
    return where;
  }
  if (place.spot.line == 0 || place.spot.file >= sources_.file_count()) return where;
  where.file = sources_.file_name(place.spot.file);
  where.line = place.spot.line;
  Bytes bytes = bytes_of(place, sources_.line_text(place.spot.file, place.spot.line));
  where.column = static_cast<std::uint32_t>(bytes.first + 1);
  where.length = static_cast<std::uint32_t>(std::max<std::size_t>(bytes.end - bytes.first, 1));
  return where;
}

Report Diagnostics::record(std::string_view message, ReportSeverity severity) const {
  Place current;
  current.spot = sources_.current();
  Report report;
  report.severity = severity;
  report.place = report_place(place_.value_or(current));
  report.message = message;
  for (const Note& note : notes_) {
    report.notes.push_back(ReportNote{note.place ? report_place(*note.place) : ReportPlace{}, note.text});
  }
  return report;
}

void Diagnostics::report_at(const Place& place, std::string_view kind, std::string_view message,
                            std::string& text) const {
  std::string_view line = sources_.line_text(place.spot.file, place.spot.line);
  Columns columns = columns_of(place, line);
  text += where(place, columns.column) + ": " + std::string(kind) + ": " + shown_name(message) + "\n";
  if (!line.empty() || place.spot.line > 0) {
    ShownLine shown = shown_line(line, columns.column, columns.width);
    text += shown.text;
    text += '\n';
    text += shown.carets;
    text += '\n';
  }
}

void Diagnostics::report_at_line(const Place& place, std::string_view severity, std::string_view message,
                                 std::string& text) const {
  report_at(place, severity, message, text);
  std::uint32_t column = columns_of(place, sources_.line_text(place.spot.file, place.spot.line)).column;
  for (const Note& note : notes_) {
    if (note.place) {
      report_at(*note.place, "note", note.text, text);
    } else {
      text += where(place, column) + ": note: " + shown_name(note.text) + "\n";
    }
  }
}

}  // namespace tolvar
