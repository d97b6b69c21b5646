#include "base/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tolvar {

FdSource::~FdSource() {
  if (owned_) close(fd_);
}

std::size_t FdSource::read_some(char* buffer, std::size_t capacity) {
  for (;;) {
    ssize_t got = read(fd_, buffer, capacity);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) {
      failed_ = true;
      return 0;
    }
  }
}

void FdSource::rewind() { lseek(fd_, 0, SEEK_SET); }

std::size_t StringSource::read_some(char* buffer, std::size_t capacity) {
  std::size_t count = std::min(capacity, bytes_.size() - offset_);
  std::memcpy(buffer, bytes_.data() + offset_, count);
  offset_ += count;
  return count;
}

std::unique_ptr<ByteSource> FileSystemOpener::open(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<FdSource>(fd, true);
}

std::unique_ptr<ByteSource> MemoryOpener::open(const std::string& name) {
  auto found = files.find(name);
  if (found == files.end()) return nullptr;
  return std::make_unique<StringSource>(found->second);
}

namespace {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

// The permissions a new file gets from open(): 0666 less the umask.
mode_t new_file_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

namespace {

// A new file beside `path`, renamed over it once complete.
bool replace_whole(const std::string& path, std::string_view bytes) {
  std::size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string temporary = directory + ".tolvar-XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  bool written = fchmod(fd, new_file_mode()) == 0 && write_all(fd, bytes);
  written = close(fd) == 0 && written;
  if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

// Writes into what `path` already is (a terminal, a pipe, a device).
bool write_into(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool written = write_all(fd, bytes);
  return close(fd) == 0 && written;
}

}  // namespace

bool FileSystemSink::write_file(const std::string& path, std::string_view bytes) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return replace_whole(path, bytes);
  // Something that is not a file is written as it is; a symbolic link
  // keeps pointing at its file, which is replaced.
  if (!S_ISREG(info.st_mode)) return write_into(path, bytes);
  char* target = realpath(path.c_str(), nullptr);
  if (!target) return false;
  std::string resolved(target);
  std::free(target);
  return replace_whole(resolved, bytes);
}

bool FileSystemSink::output_is_terminal() const { return isatty(STDOUT_FILENO) == 1; }

bool MemorySink::write_file(const std::string& path, std::string_view bytes) {
  if (path.empty() || unwritable.count(path)) return false;
  files[path] = std::string(bytes);
  return true;
}

}  // namespace tolvar
