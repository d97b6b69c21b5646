// tolvar: reads an assembly program on standard input, writes its code
// image as hexadecimal text on standard output.
#include <optional>
#include <string>
#include <vector>

#include "run/data_file_search.h"
#include "run/run.h"
#include "base/process.h"
#include "base/streams.h"
#include "lsp/server.h"

// Where "cmake --install" puts the tables.
#ifndef TOLVAR_TABLES_DIR
#define TOLVAR_TABLES_DIR ""
#endif

int main(int argc, char** argv) {
  // A closed pipe on standard output is a write error, reported below.
  tolvar::prepare_standard_streams();
  std::vector<std::string> arguments = tolvar::process_arguments(argc, argv);
  // A TOLVAR_PATH in the environment, even an empty one, asks for the search
  // of the table directories, as a leading --search-tables would.
  std::optional<std::string> search_path = tolvar::environment_variable("TOLVAR_PATH");
  if (search_path) arguments.insert(arguments.begin(), "--search-tables");
  tolvar::FileSystemOpener files;
  tolvar::FdSource input(tolvar::standard_input, false);
  std::vector<std::string> table_dirs = tolvar::table_directories(
      search_path ? search_path->c_str() : nullptr, tolvar::installed_tables_directory(TOLVAR_TABLES_DIR));
  tolvar::FileSystemSink sink;
  // A long image text goes out as it is made; the rest when the run is over.
  tolvar::FdStream out(tolvar::standard_output);
  tolvar::RunOutput result = tolvar::run_tolvar(arguments, files, input, sink, table_dirs, &out);

  if (result.serve_language) {
    tolvar::FdStream(tolvar::standard_error).write(result.err);
    tolvar::ServerSetup setup;
    std::erase(arguments, std::string("--lsp"));
    setup.base_arguments = std::move(arguments);
    setup.table_dirs = std::move(table_dirs);
    setup.working_folder = tolvar::working_folder();
    return tolvar::serve_language(input, [&](std::string_view message) { return out.write(message); }, setup);
  }
  int status = result.status;
  if (!out.write(result.out)) {
    result.err += "Fatal error: Cannot write standard output\n";
    status = 1;
  }
  tolvar::FdStream(tolvar::standard_error).write(result.err);
  return status;
}
