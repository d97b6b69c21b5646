// The reports of a run as records, for a caller that shows them itself (an
// editor) rather than reading the text on standard error. Each report is the
// same error, warning or note the text shows, with its place in the line as
// it was read: a byte column and a length in bytes, which the caller turns
// into the columns it counts. A run without a sink gives none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvar {

enum class ReportSeverity { error, warning, note };

// Where a report points. No file: the run as a whole. No line: the file as a
// whole. No column: the line as a whole.
struct ReportPlace {
  std::string file;          // the name the run knows the file by
  std::uint32_t line = 0;    // 1-based; 0 for none
  std::uint32_t column = 0;  // 1-based byte of the line as read; 0 for none
  std::uint32_t length = 0;  // bytes from the column, at least 1 with a column
};

struct ReportNote {
  ReportPlace place;  // no file: at the report's own place
  std::string message;
};

struct Report {
  ReportSeverity severity = ReportSeverity::error;
  ReportPlace place;
  std::string message;
  std::vector<ReportNote> notes;
};

class ReportSink {
 public:
  virtual ~ReportSink() = default;
  virtual void report(const Report& report) = 0;
};

}  // namespace tolvar
