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

namespace {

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

// Text in memory that its owner keeps alive.
class ViewedBytes : public HeldBytes {
 public:
  explicit ViewedBytes(std::string_view bytes) : bytes_(bytes) {}
  std::string_view bytes() const override { return bytes_; }

 private:
  std::string_view bytes_;
};

}  // namespace

std::shared_ptr<const HeldBytes> FdSource::whole() {
  std::size_t size = size_hint();
  if (size == 0) return nullptr;
  void* address = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd_, 0);
  if (address == MAP_FAILED) return nullptr;
  return std::make_shared<MappedFile>(address, size);
}

std::shared_ptr<const HeldBytes> StringSource::whole() {
  if (bytes_.empty()) return nullptr;
  return std::make_shared<ViewedBytes>(bytes_);
}

std::size_t FdSource::size_hint() const {
  struct stat info {};
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return 0;
  return static_cast<std::size_t>(info.st_size);
}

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

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_until_writable(fd)) continue;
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

bool FdStream::write(std::string_view bytes) {
  failed_ = failed_ || !write_all(fd_, bytes);
  return !failed_;
}

namespace {

// Pieces gathered in memory and handed to the sink as a whole.
class GatheredFile : public OutputFile {
 public:
  GatheredFile(FileSink& sink, std::string path) : sink_(sink), path_(std::move(path)) {}
  bool write(std::string_view bytes) override {
    bytes_.append(bytes);
    return true;
  }
  bool commit() override { return sink_.write_file(path_, bytes_); }

 private:
  FileSink& sink_;
  std::string path_;
  std::string bytes_;
};

// A file descriptor written as the pieces come. With a temporary name the
// file is new, beside its target, and renamed over it on commit; without
// one it is the target itself (a terminal, a pipe, a device, or a file
// rewritten in place, which is cut to the length written on commit).
class FdFile : public OutputFile {
 public:
  FdFile(int fd, std::string temporary, std::string target, bool cut = false)
      : fd_(fd), temporary_(std::move(temporary)), target_(std::move(target)), cut_(cut) {}
  ~FdFile() override {
    if (fd_ < 0) return;
    close(fd_);
    if (!temporary_.empty()) unlink(temporary_.c_str());
  }
  FdFile(const FdFile&) = delete;
  FdFile& operator=(const FdFile&) = delete;

  bool write(std::string_view bytes) override {
    written_ = written_ && write_all(fd_, bytes);
    if (written_) length_ += static_cast<off_t>(bytes.size());
    return written_;
  }
  bool commit() override {
    if (cut_) written_ = written_ && ftruncate(fd_, length_) == 0;
    bool closed = close(fd_) == 0;
    fd_ = -1;
    if (temporary_.empty()) return written_ && closed;
    if (written_ && closed && std::rename(temporary_.c_str(), target_.c_str()) == 0) return true;
    unlink(temporary_.c_str());
    return false;
  }

 private:
  int fd_;
  std::string temporary_;
  std::string target_;
  bool cut_;
  bool written_ = true;
  off_t length_ = 0;
};

// A new file beside `path`, to be renamed over it.
std::unique_ptr<OutputFile> replacement_for(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string temporary = directory + ".tolvar-XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return nullptr;
  if (fchmod(fd, new_file_mode()) != 0) {
    close(fd);
    unlink(temporary.c_str());
    return nullptr;
  }
  return std::make_unique<FdFile>(fd, std::move(temporary), path);
}

}  // namespace

std::unique_ptr<OutputFile> FileSink::open_file(const std::string& path, Replacement) {
  return std::make_unique<GatheredFile>(*this, path);
}

std::unique_ptr<OutputFile> FileSystemSink::open_file(const std::string& path, Replacement replacement) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return replacement_for(path);
  // Something that is not a file is written as it is; a symbolic link
  // keeps pointing at its file, which is replaced.
  if (!S_ISREG(info.st_mode) || replacement == Replacement::in_place) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<FdFile>(fd, "", path, S_ISREG(info.st_mode));
  }
  char* target = realpath(path.c_str(), nullptr);
  if (!target) return nullptr;
  std::string resolved(target);
  std::free(target);
  return replacement_for(resolved);
}

bool FileSystemSink::write_file(const std::string& path, std::string_view bytes) {
  std::unique_ptr<OutputFile> file = open_file(path, Replacement::whole);
  return file && file->write(bytes) && file->commit();
}

bool FileSystemSink::output_is_terminal() const { return isatty(STDOUT_FILENO) == 1; }

bool MemorySink::write_file(const std::string& path, std::string_view bytes) {
  if (path.empty() || unwritable.count(path)) return false;
  files[path] = std::string(bytes);
  return true;
}

}  // namespace tolvar
