#include "base/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

}  // namespace tolvar
