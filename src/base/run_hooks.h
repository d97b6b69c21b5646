// What a caller that runs the assembler in-process may watch: the reports
// as records rather than text, and the program as it is assembled. Both
// are optional; a run from the command line has neither, and a run without
// them does nothing more than it would.
#pragma once

namespace tolvar {

class ReportSink;       // base/report_sink.h
class ProgramObserver;  // base/program_observer.h

struct RunHooks {
  ReportSink* reports = nullptr;
  ProgramObserver* program = nullptr;
};

}  // namespace tolvar
