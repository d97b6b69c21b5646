// tolvar: reads an assembly program on standard input, writes its code
// image as hexadecimal text on standard output.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "run/data_file_search.h"
#include "run/run.h"
#include "base/streams.h"
#include "lsp/server.h"

// Where "cmake --install" puts the tables.
#ifndef TOLVAR_TABLES_DIR
#define TOLVAR_TABLES_DIR ""
#endif

int main(int argc, char** argv) {
  // A closed pipe on standard output is a write error, reported below.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // A TOLVAR_PATH in the environment, even an empty one, asks for the search
  // of the table directories, as a leading --search-tables would.
  const char* search_path = std::getenv("TOLVAR_PATH");
  if (search_path) arguments.insert(arguments.begin(), "--search-tables");
  tolvar::FileSystemOpener files;
  tolvar::FdSource input(STDIN_FILENO, false);
  std::vector<std::string> table_dirs = tolvar::table_directories(search_path, TOLVAR_TABLES_DIR);
  tolvar::FileSystemSink sink;
  // A long image text goes out as it is made; the rest when the run is over.
  tolvar::FdStream out(STDOUT_FILENO);
  tolvar::RunOutput result = tolvar::run_tolvar(arguments, files, input, sink, table_dirs, &out);

  if (result.serve_language) {
    tolvar::FdStream(STDERR_FILENO).write(result.err);
    tolvar::ServerSetup setup;
    std::erase(arguments, std::string("--lsp"));
    setup.base_arguments = std::move(arguments);
    setup.table_dirs = std::move(table_dirs);
    if (char* here = getcwd(nullptr, 0)) {
      setup.working_folder = here;
      std::free(here);
    }
    return tolvar::serve_language(input, [&](std::string_view message) { return out.write(message); }, setup);
  }
  int status = result.status;
  if (!out.write(result.out)) {
    result.err += "Fatal error: Cannot write standard output\n";
    status = 1;
  }
  tolvar::FdStream(STDERR_FILENO).write(result.err);
  return status;
}
