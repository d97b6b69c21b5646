// The file system and the standard streams on POSIX (streams_windows.cc
// is their Windows side; memory_streams.cc what both share).
#include "base/streams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/output_file_kinds.h"
#include "base/temporary_files.h"

namespace tolvar {

FdSource::~FdSource() {
  if (owned_) close(fd_);
}

// A signal that interrupts the read before a byte arrives just repeats it. The end of the input
// and an error both return 0; failed_ is set for the error alone.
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

// On a pipe the seek fails and the position stays where it was.
void FdSource::rewind() { lseek(fd_, 0, SEEK_SET); }

namespace {

// Owns one mapping: the view from bytes() holds only while this object lives, and a copy would
// unmap the same range twice.
class MappedFile : public HeldBytes {
 public:
  MappedFile(void* address, std::size_t size) : address_(address), size_(size) {}
  ~MappedFile() override { munmap(address_, size_); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  std::string_view bytes() const override { return std::string_view(static_cast<const char*>(address_), size_); }

 private:
  void* address_;
  std::size_t size_;
};

}  // namespace

// mmap refuses a length of zero, so an empty file gives null just as a pipe does. The mapping
// outlasts the descriptor, so the result may be kept after this source is gone.
std::shared_ptr<const HeldBytes> FdSource::whole() {
  std::size_t size = size_hint();
  if (size == 0) return nullptr;
  void* address = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd_, 0);
  if (address == MAP_FAILED) return nullptr;
  return std::make_shared<MappedFile>(address, size);
}

std::size_t FdSource::size_hint() const {
  struct stat info {};
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return 0;
  return static_cast<std::size_t>(info.st_size);
}

std::unique_ptr<ByteSource> FileSystemOpener::open(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  // Opening a directory read-only succeeds and its reads would fail later, so it is turned away
  // here.
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<FdSource>(fd, true);
}

std::optional<FileIdentity> FdSource::identity() const { return identity_of_descriptor(fd_); }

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

}  // namespace

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    // When the wait itself fails, `wrote` is still -1 and the next line returns false.
    if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_until_writable(fd)) continue;
    if (wrote <= 0) return false;
    // A write may take only a part: of 10 bytes with 4 taken, the other 6 go round again.
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

bool close_descriptor(int fd) { return close(fd) == 0; }

bool FdStream::write(std::string_view bytes) {
  // Once failed_ is set, write_all() is not called again, so no later bytes follow a gap.
  failed_ = failed_ || !write_all(fd_, bytes);
  return !failed_;
}

std::unique_ptr<OutputFile> FileSystemSink::open_file(const std::string& path) {
  std::optional<std::string> target = final_target(path);
  if (!target) return nullptr;
  struct stat info {};
  mode_t mode = new_file_mode();
  if (stat(target->c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      // A directory lands here too, but cannot be opened for writing and gives null.
      int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return nullptr;
      return std::make_unique<DirectFile>(fd);
    }
    // Drops the file type and keeps the permission bits: 0100644 becomes 0644.
    mode = info.st_mode & 07777;
  } else if (errno != ENOENT) {
    // With ENOENT there is no file to replace yet, and the mode from new_file_mode() stands.
    return nullptr;
  }
  auto file = std::make_unique<ReplacingFile>(*target, mode);
  if (!file->is_open()) return nullptr;
  return file;
}

std::optional<FileIdentity> FileSystemSink::identify(const std::string& path) const { return identity_of_path(path); }

std::optional<std::size_t> FileSystemSink::commit_all(std::span<const std::unique_ptr<OutputFile>> files) {
  // Lives until the last commit is done, so a signal cannot end the run between two of them.
  SignalsHeld held;
  return FileSink::commit_all(files);
}

bool FileSystemSink::output_is_terminal() const { return isatty(STDOUT_FILENO) == 1; }

}  // namespace tolvar
