// The run's side of a program observer: it turns pieces of the line being
// assembled into places in the source as read (through the extended
// dialect's rewrites and an expansion's replaced pieces), finds the names a
// piece of text refers to, and hands both on. A run has one only when an
// observer is set, so that a run without one pays a null test per line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_observer.h"

namespace tolvar {

struct Settings;
class SourceMap;

class ProgramWatch {
 public:
  ProgramWatch(ProgramObserver& observer, const Settings& settings, const SourceMap& sources)
      : observer(observer), settings_(settings), sources_(sources) {}

  ProgramObserver& observer;
  // The line being assembled came from a macro or a REPT.
  bool expanding = false;

  // Where `piece`, a piece of the current text, was written.
  ObservedRange range_of(std::string_view piece);
  // The bytes of the source as read that `range`, the range just taken,
  // covers.
  std::string_view written(const ObservedRange& range) const;
  // Every name that `text`, a piece of the current text, refers to, by its
  // full name ("@.NAME" continues `scope` where the text does not hold it in
  // full already). A name that an argument put into an expanded line is
  // left to the call line that wrote it.
  void refer_names(std::string_view text, std::string_view scope);

 private:
  // The physical line `line` of `file` as read, found through the offsets
  // of the lines seen so far: expansions go back to their body's lines.
  std::string_view line_text(std::uint16_t file, std::uint32_t line);

  const Settings& settings_;
  const SourceMap& sources_;
  std::vector<std::vector<std::uint32_t>> line_starts_;  // by file number: where lines 1, 2, ... start
  // The line of the range taken last, and read_origins of it.
  std::string_view last_line_;
  std::vector<std::uint32_t> origins_;
  std::uint16_t origins_file_ = 0;
  std::uint32_t origins_line_ = 0;
  std::string full_name_;
};

}  // namespace tolvar
