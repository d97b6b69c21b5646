// The options of one run. Everything but the origin is fixed once the
// command line has been read; ORG moves the origin during the pass.
#pragma once

#include <string>

#include "base/disassembly_request.h"
#include "edition.h"

namespace tolvar {

struct Settings {
  bool spaces = true;        // "-s": spaces and line breaks in the hex output
  bool quiet = false;        // "-q": undefined labels take the latest label's value
  bool debug_piped = false;  // "-d": shown lines go to stdout as a debugger script
  bool big_endian = false;   // "-b": 16-bit values high byte first
  std::string comment_delimiter = "//";
  bool gnu_errors = false;   // "--gnu-errors": errors as NAME:LINE:COLUMN: error: ...
  bool gnu_errors_chosen = false;  // "--gnu-errors" or "--no-gnu-errors" was given
  bool strict = false;       // "--strict": silent truncations become errors
  bool extended = false;     // "--extended": the extended source dialect
  bool search_tables = false;  // "--search-tables": bare -f names are looked for in the table directories
  bool language_server = false;  // "--lsp": serve an editor on standard input and output
  std::string source_path;   // "--source": the program's file; empty for standard input
  std::string source_name;   // "--source-name": the program's name in reports; empty for the default
  std::string output_path;   // "-o": the image's file; empty for standard output
  std::string image_format = "hex";   // "--format"
  int word_bytes = 1;                 // "--word-bytes": bytes a memory word holds (memh, mif, logisim)
  std::string listing_path;           // "--listing": the listing's file; empty for none
  std::string symbols_path;           // "--symbols": the symbol file; empty for none
  std::string symbol_format = "plain";  // "--symbol-format"
  edition::Origin origin = 0x100;
  DisassemblyRequest disassembly;     // "--disassemble" and the options that go with it

  // The gnu form is the extended dialect's default; either option given
  // decides instead.
  bool gnu_form() const { return gnu_errors_chosen ? gnu_errors : extended; }
};

}  // namespace tolvar
