// The options of one run. Everything but the origin is fixed once the
// command line has been read; ORG moves the origin during the pass.
#pragma once

#include <string>

#include "edition.h"

namespace tolvar {

struct Settings {
  bool spaces = true;        // "-s": spaces and line breaks in the hex output
  bool quiet = false;        // "-q": undefined labels take the latest label's value
  bool debug_piped = false;  // "-d": shown lines go to stdout as a debugger script
  bool big_endian = false;   // "-b": 16-bit values high byte first
  std::string comment_delimiter = "//";
  bool gnu_errors = false;   // "--gnu-errors": errors as NAME:LINE:COLUMN: error: ...
  bool strict = false;       // "--strict": silent truncations become errors
  bool extended = false;     // "--extended": the extended source dialect
  std::string source_path;   // "--source": the program's file; empty for standard input
  std::string source_name;   // "--source-name": the program's name in reports; empty for the default
  edition::Origin origin = 0x100;
};

}  // namespace tolvar
