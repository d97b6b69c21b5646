// tolvar: reads an assembly program on standard input, writes its code
// image as hexadecimal text on standard output.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/data_file_search.h"
#include "driver/run.h"
#include "base/streams.h"

// Where "cmake --install" puts the tables.
#ifndef TOLVAR_TABLES_DIR
#define TOLVAR_TABLES_DIR ""
#endif

namespace {

// A non-blocking descriptor (as some parents leave standard output) that
// is full for now: waits until it takes more. A reader that has gone away
// wakes the wait too, and the next write reports it.
bool wait_until_writable(int fd) {
  pollfd waiting{fd, POLLOUT, 0};
  for (;;) {
    int ready = poll(&waiting, 1, -1);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_until_writable(fd)) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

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
  tolvar::RunOutput result = tolvar::run_tolvar(arguments, files, input, table_dirs);

  int status = result.status;
  if (!write_all(STDOUT_FILENO, result.out)) {
    result.err += "Fatal error: Cannot write standard output\n";
    status = 1;
  }
  write_all(STDERR_FILENO, result.err);
  return status;
}
