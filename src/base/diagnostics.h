// How a run reports: the offending text (show_line), the fatal error that
// ends the run, and allocation failure turned into that fatal error.
// By default an error is "Line: |text|" and "Fatal error: message"; in the
// gnu form it is "NAME:LINE:COLUMN: error: message", the line as it was
// read and a caret under the offending text, then any notes.
// Nothing here writes to a file descriptor itself: the run collects
// standard output and standard error, and main writes them when the run is
// over; a long image text may go to standard output's stream before.
#pragma once

#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/report_sink.h"
#include "base/settings.h"
#include "base/source_map.h"

namespace tolvar {

// Thrown by fatal(); caught once, where the run ends.
struct FatalError {
  std::string message;
};

class FdStream;

class Diagnostics {
 public:
  Diagnostics(const Settings& settings, const SourceMap& sources) : settings_(settings), sources_(sources) {}

  // Shows the text that caused an error: on standard error as "Line: |...|",
  // or in debug-piped mode as a debugger script on standard output. In the
  // gnu form the text is where the error points instead.
  void show_line(std::string_view text);

  // Where the error points in the gnu form, for errors that show no text.
  void locate(std::string_view text);
  // Where the error points: `length` characters of the normalised text at
  // `spot` (a spot taken by spot_of), another line than the current one.
  void locate_spot(const SourceSpot& spot, std::size_t length);
  // An error in a named file rather than in a source line.
  void locate_file(std::string_view name);
  // A column range of the current line as it was read (1-based).
  void locate_columns(std::uint32_t column, std::uint32_t length);

  // A hint shown after a gnu-form error.
  void note(std::string text);
  // A note at another place of the source: `length` characters of the
  // normalised text at `spot` (a spot taken by spot_of).
  void note_at(const SourceSpot& spot, std::size_t length, std::string text);
  // Where `text` (a piece of the current normalised text) lies.
  SourceSpot spot_of(std::string_view text) const { return sources_.spot_of(text); }
  // How many characters of the normalised text `text` stands for.
  std::size_t written_length(std::string_view text) const { return sources_.written_length(text); }
  // The message with an extra detail that only the gnu form shows.
  std::string detailed(std::string_view message, std::string_view detail) const;

  // A warning that lets the run go on, written on standard error at once:
  // "Line: |text|" and "Warning: message", or in the gnu form
  // "NAME:LINE:COLUMN: warning: message" at the text, with the note.
  void warn(std::string_view text, std::string_view message, std::string note_text);

  // Ends the run; the message becomes "Fatal error: <message>".
  [[noreturn]] void fatal(std::string_view message);

  // show_line(text), then fatal(message).
  [[noreturn]] void fatal_showing(std::string_view text, std::string_view message);

  // Writes the report of the error that ended the run on standard error.
  void report_fatal(std::string_view message);
  // The gnu-form report of the error that ended the run (the listing of a
  // failed run holds it whatever form standard error uses).
  std::string gnu_report(std::string_view message, std::string_view severity = "error") const;

  // Every report the text shows is also handed to `sink` as a record (its
  // places and notes are kept in the gnu form only, as in the text).
  void report_to(ReportSink* sink) { sink_ = sink; }
  ReportSink* reports() const { return sink_; }

  bool gnu_form() const { return settings_.gnu_form(); }
  // The error points at a named file rather than at a source line.
  bool points_at_file() const { return place_ && !place_->file.empty(); }
  // Places are kept for the gnu form and for the listing.
  bool tracking() const { return settings_.gnu_form() || !settings_.listing_path.empty(); }

  // Standard output goes to `stream` in pieces as the image text grows,
  // rather than all at the end of the run: a long text then takes a few
  // pages, not one fresh page for every 4 KB. `out` holds what has not gone.
  void drain_out_to(FdStream* stream) { out_stream_ = stream; }
  // Hands `out` to its stream once it holds `least` bytes or more.
  void drain_out(std::size_t least = 32768);
  // True when `text` is standard output and it is drained as it grows.
  bool drains(const std::string& text) const { return out_stream_ && &text == &out; }

  std::string out;  // what the run writes on standard output
  std::string err;  // what the run writes on standard error
  std::vector<std::string> warnings;  // the message of every warning given

 private:
  struct Place {
    SourceSpot spot;
    std::uint32_t length = 0;   // characters of the normalised text
    bool in_text = false;       // the spot lies in the normalised text
    std::uint32_t raw_column = 0;  // set instead: a column of the line as read
    std::string file;           // set instead: an error in a named file
  };
  struct Note {
    std::string text;
    std::optional<Place> place;  // set: shown at its own line
  };
  struct Columns {
    std::uint32_t column = 1;
    std::uint32_t width = 1;
  };
  struct Bytes {
    std::size_t first = 0;
    std::size_t end = 0;
  };
  std::string where(const Place& place, std::uint32_t column) const;
  Bytes bytes_of(const Place& place, std::string_view line) const;
  Columns columns_of(const Place& place, std::string_view line) const;
  ReportPlace report_place(const Place& place) const;
  // The record of the report that gnu_report(message, severity) writes.
  Report record(std::string_view message, ReportSeverity severity) const;
  // "FILE:LINE:COLUMN: KIND: message", then the line and its carets.
  void report_at(const Place& place, std::string_view kind, std::string_view message, std::string& text) const;
  void report_at_line(const Place& place, std::string_view severity, std::string_view message,
                      std::string& text) const;

  const Settings& settings_;
  const SourceMap& sources_;
  FdStream* out_stream_ = nullptr;
  ReportSink* sink_ = nullptr;
  std::optional<Place> place_;
  std::vector<Note> notes_;
};

// Runs an allocating step; running out of memory ends the run with
// "Not enough memory".
template <typename Allocate>
decltype(auto) checked_alloc(Allocate&& allocate) {
  try {
    return allocate();
  } catch (const std::bad_alloc&) {
    throw FatalError{"Not enough memory"};
  }
}

}  // namespace tolvar
