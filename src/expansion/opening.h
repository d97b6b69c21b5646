// Where something that must be closed was opened (an IF, a MACRO, a REPT):
// the line it stands on, kept to report it when its close never comes, and
// the level of the source that opened it (the files and expansions open
// then): it must close at that same level.
#pragma once

#include <cstddef>
#include <string>

#include "base/source_map.h"

namespace tolvar {

struct SourceLevel {
  std::size_t files = 0;
  std::size_t expansions = 0;
  bool operator==(const SourceLevel&) const = default;
};

struct Opening {
  SourceSpot spot;          // the directive's word
  std::size_t length = 0;   // of the word as written
  std::string text;         // the line, for the classic form's "Line: |...|"
  SourceLevel level;
};

}  // namespace tolvar
