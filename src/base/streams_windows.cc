// The file system and the standard streams on Windows. Descriptors are the
// C library's, but every read and write goes to the handle beneath, so no
// byte is translated (no CR LF for a line feed, no end at a Ctrl+Z); names
// are UTF-8, opened with the wide calls.
#include "base/streams.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>

#include "base/output_file_kinds.h"
#include "base/temporary_files.h"
#include "base/wide_text.h"

namespace tolvar {
namespace {

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// The largest piece one ReadFile or WriteFile call moves.
constexpr std::size_t most_per_call = std::size_t{1} << 30;

class MappedFile : public HeldBytes {
 public:
  MappedFile(HANDLE mapping, const void* address, std::size_t size)
      : mapping_(mapping), address_(address), size_(size) {}
  ~MappedFile() override {
    UnmapViewOfFile(address_);
    CloseHandle(mapping_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  std::string_view bytes() const override { return std::string_view(static_cast<const char*>(address_), size_); }

 private:
  HANDLE mapping_;
  const void* address_;
  std::size_t size_;
};

// A file opened for reading as a descriptor; -1 when it cannot be.
int open_for_reading(const std::string& name) {
  std::optional<std::wstring> wide = wide_from_utf8(name);
  if (!wide) return -1;
  HANDLE handle = CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) CloseHandle(handle);
  return fd;
}

}  // namespace

FdSource::~FdSource() {
  if (owned_) _close(fd_);
}

// A pipe whose writer has gone is at its end, not in error.
std::size_t FdSource::read_some(char* buffer, std::size_t capacity) {
  DWORD got = 0;
  DWORD piece = static_cast<DWORD>(std::min(capacity, most_per_call));
  if (ReadFile(handle_of(fd_), buffer, piece, &got, nullptr)) return got;
  if (GetLastError() != ERROR_BROKEN_PIPE) failed_ = true;
  return 0;
}

void FdSource::rewind() {
  LARGE_INTEGER start{};
  SetFilePointerEx(handle_of(fd_), start, nullptr, FILE_BEGIN);
}

std::size_t FdSource::size_hint() const {
  HANDLE handle = handle_of(fd_);
  LARGE_INTEGER size{};
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size) ||
      size.QuadPart < 0) {
    return 0;
  }
  return static_cast<std::size_t>(size.QuadPart);
}

std::shared_ptr<const HeldBytes> FdSource::whole() {
  std::size_t size = size_hint();
  if (size == 0) return nullptr;
  HANDLE mapping = CreateFileMappingW(handle_of(fd_), nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!mapping) return nullptr;
  const void* address = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, size);
  if (!address) {
    CloseHandle(mapping);
    return nullptr;
  }
  return std::make_shared<MappedFile>(mapping, address, size);
}

std::optional<FileIdentity> FdSource::identity() const { return identity_of_descriptor(fd_); }

// A directory cannot be opened this way, so it is no data file.
std::unique_ptr<ByteSource> FileSystemOpener::open(const std::string& name) {
  int fd = open_for_reading(name);
  if (fd < 0) return nullptr;
  return std::make_unique<FdSource>(fd, true);
}

bool write_all(int fd, std::string_view bytes) {
  HANDLE handle = handle_of(fd);
  if (handle == INVALID_HANDLE_VALUE) return false;
  while (!bytes.empty()) {
    DWORD wrote = 0;
    DWORD piece = static_cast<DWORD>(std::min(bytes.size(), most_per_call));
    if (!WriteFile(handle, bytes.data(), piece, &wrote, nullptr) || wrote == 0) return false;
    bytes.remove_prefix(wrote);
  }
  return true;
}

bool close_descriptor(int fd) { return _close(fd) == 0; }

bool FdStream::write(std::string_view bytes) {
  failed_ = failed_ || !write_all(fd_, bytes);
  return !failed_;
}

namespace {

// `path` open for writing as a descriptor when it names a device; -1 for a
// file, a directory, or nothing.
int open_device(const std::wstring& path) {
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd >= 0) return fd;
  }
  CloseHandle(handle);
  return -1;
}

}  // namespace

std::unique_ptr<OutputFile> FileSystemSink::open_file(const std::string& path) {
  std::optional<std::wstring> wide = wide_from_utf8(path);
  if (!wide) return nullptr;
  DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
  int device = open_device(*wide);
  if (device >= 0) return std::make_unique<DirectFile>(device);
  auto file = std::make_unique<ReplacingFile>(path, new_file_mode());
  if (!file->is_open()) return nullptr;
  return file;
}

std::optional<FileIdentity> FileSystemSink::identify(const std::string& path) const { return identity_of_path(path); }

std::optional<std::size_t> FileSystemSink::commit_all(std::span<const std::unique_ptr<OutputFile>> files) {
  SignalsHeld held;
  return FileSink::commit_all(files);
}

bool FileSystemSink::output_is_terminal() const {
  DWORD mode = 0;
  HANDLE handle = handle_of(1);
  return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode);
}

}  // namespace tolvar
