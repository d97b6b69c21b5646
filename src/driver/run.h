// A whole run in-process: arguments, data files and standard input in;
// standard output, standard error and the exit status out. main is this
// function over the real streams and file system.
#pragma once

#include <span>
#include <string>

namespace tolvar {

class ByteSource;
class DataFileOpener;

struct RunOutput {
  std::string out;
  std::string err;
  int status = 0;
};

// `arguments` excludes the program's name. A data file named by "-f" is also
// looked for in the "-I" directories, then in `table_dirs`; "default.dat"
// only by its name.
RunOutput run_tolvar(std::span<const std::string> arguments, DataFileOpener& files, ByteSource& input,
                     std::span<const std::string> table_dirs = {});

}  // namespace tolvar
