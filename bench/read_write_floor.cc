// The least a run of an assembler can cost on this machine: reads the
// program on standard input in 16 KB blocks, finds each line, and writes
// the image text it is given (the file named by its argument) on standard
// output in 4 KB pieces. bench/compare.py times it beside tolvar, each
// with its empty run, to show how much of a run is reading and writing.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace {

bool write_all(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t wrote = write(fd, bytes, count);
    if (wrote <= 0) return false;
    bytes += wrote;
    count -= static_cast<std::size_t>(wrote);
  }
  return true;
}

// Keeps the line count, so that finding the lines is not left out.
volatile std::size_t lines_seen = 0;

}  // namespace

int main(int argc, char** argv) {
  static char block[16384];
  std::size_t lines = 0;
  for (ssize_t got; (got = read(STDIN_FILENO, block, sizeof block)) > 0;) {
    const char* end = block + got;
    for (const char* at = block; (at = static_cast<const char*>(std::memchr(at, '\n', end - at))); ++at) ++lines;
  }
  int image = argc > 1 ? open(argv[1], O_RDONLY) : -1;
  if (image < 0) return 2;
  static char piece[4096];
  for (ssize_t got; (got = read(image, piece, sizeof piece)) > 0;)
    if (!write_all(STDOUT_FILENO, piece, static_cast<std::size_t>(got))) return 1;
  close(image);
  lines_seen = lines;
  return 0;
}
