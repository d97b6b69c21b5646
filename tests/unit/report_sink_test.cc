// The reports of a run as records: each is the error, warning or note that
// the gnu form writes, at the same line, with the byte column and length of
// the text it points at in the line as read, and its notes at their own
// places; the text on standard error stays as it is with a sink or without.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/report_sink.h"
#include "base/run_hooks.h"
#include "base/streams.h"
#include "run/run.h"

namespace tolvar {
namespace {

class Recorded : public ReportSink {
 public:
  void report(const Report& report) override { reports.push_back(report); }
  std::vector<Report> reports;
};

std::string place_text(const ReportPlace& place) {
  if (place.file.empty()) return "-";
  std::string text = place.file;
  if (place.line > 0) text += ":" + std::to_string(place.line);
  if (place.column > 0) text += ":" + std::to_string(place.column) + "+" + std::to_string(place.length);
  return text;
}

// "PLACE SEVERITY: MESSAGE", then "  note PLACE: MESSAGE" for each note.
std::string record_text(const Report& report) {
  constexpr const char* severities[] = {"error", "warning", "note"};
  std::string text = place_text(report.place) + " " + severities[static_cast<int>(report.severity)] + ": " +
                     report.message;
  for (const ReportNote& note : report.notes) text += "\n  note " + place_text(note.place) + ": " + note.message;
  return text;
}

struct SinkCase {
  const char* name;
  std::string dat;
  std::vector<std::string> arguments;
  std::string source;
  std::vector<std::string> records;
};

const std::string classic = "NOP|00\nLOAD #|1C #\nPAIR #|5E # ^\n";
const std::string signed_byte = "*tolvar: extended\nNOP|00\nLDX $|DD 7E +\n";

const std::vector<SinkCase> sink_cases = {
    {"error_at_the_whole_text", classic, {}, "NOP\n  BOGUS 1 ; c\n", {"p.asm:2:3+11 error: Illegal opcode"}},
    // A tab is one byte of the line as read, whatever columns it takes.
    {"column_in_bytes_after_a_tab", classic, {"--extended"}, "NOP\n\tLOAD @X\n",
     {"p.asm:2:7+2 error: No match for label"}},
    {"note_at_the_report_itself", classic, {}, "NOP\n  PAIR  @X\n",
     {"p.asm:2:3+8 error: Illegal opcode\n  note -: 'PAIR #' (t.dat:3) would match, but @X is a label, which a "
      "byte operand never takes"}},
    {"warning_then_the_error_that_ends_the_run", signed_byte, {}, "LDX 200\nBOGUS\n",
     {"p.asm:1:5+3 warning: Value out of range for a signed byte field\n  note -: the value is 200 ($C8); the "
      "field holds -128..127, so it is placed as -56",
      "p.asm:2:1+5 error: Illegal opcode"}},
    {"error_in_an_included_file", classic, {"--extended"}, "INCLUDE \"inc.asm\"\n",
     {"inc.asm:2:1+3 error: Illegal opcode"}},
    {"error_on_a_file_as_a_whole", classic, {"-f", "missing.dat"}, "NOP\n",
     {"missing.dat error: Cannot locate data file"}},
    {"table_findings_with_their_notes", "NOP|00\nNOP|01\n", {"--check"}, "",
     {"t.dat:1 warning: 'NOP' is never chosen: an entry with the same pattern is searched first [shadowed]\n"
      "  note t.dat:2: 'NOP|01' is searched first"}},
};

TEST(ReportSink, RecordsAreTheReportsOfTheGnuForm) {
  for (const SinkCase& c : sink_cases) {
    MemoryOpener files;
    files.files["t.dat"] = c.dat;
    files.files["p.asm"] = c.source;
    files.files["inc.asm"] = "NOP\nBAD\n";
    std::vector<std::string> arguments = {"-f", "t.dat", "--gnu-errors", "--source", "p.asm"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    StringSource input("");
    MemorySink outputs;
    RunOutput without = run_tolvar(arguments, files, input, outputs);
    Recorded recorded;
    input.rewind();
    RunOutput with = run_tolvar(arguments, files, input, outputs, {}, nullptr, RunHooks{&recorded, nullptr});
    EXPECT_EQ(with.err, without.err) << c.name;
    EXPECT_EQ(with.status, without.status) << c.name;
    std::vector<std::string> records;
    for (const Report& report : recorded.reports) records.push_back(record_text(report));
    EXPECT_EQ(records, c.records) << c.name << "\n" << with.err;
  }
}

}  // namespace
}  // namespace tolvar
