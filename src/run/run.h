// A whole run in-process: arguments, data files and standard input in;
// standard output, standard error and the exit status out. main is this
// function over the real streams and file system.
#pragma once

#include <span>
#include <string>

#include "base/run_hooks.h"

namespace tolvar {

class ByteSource;
class DataFileOpener;
class FileSink;
class FdStream;

struct RunOutput {
  std::string out;
  std::string err;
  int status = 0;
  bool serve_language = false;  // --lsp: the arguments ask for the language server
};

// `arguments` excludes the program's name. Output files (-o, --listing,
// --symbols) go to `sink`; without one, to the file system. A data file
// named by "-f" is also looked for in the "-I" directories, then, with
// --search-tables, in `table_dirs`; "default.dat" only by its name.
// With `out_stream`, standard output goes there in pieces during the run,
// and the result's `out` holds only what is left at its end. `hooks` are
// told of the run's reports and program as it goes.
RunOutput run_tolvar(std::span<const std::string> arguments, DataFileOpener& files, ByteSource& input,
                     FileSink& sink, std::span<const std::string> table_dirs = {},
                     FdStream* out_stream = nullptr, RunHooks hooks = {});
RunOutput run_tolvar(std::span<const std::string> arguments, DataFileOpener& files, ByteSource& input,
                     std::span<const std::string> table_dirs = {});

}  // namespace tolvar
