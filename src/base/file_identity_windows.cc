// Files on Windows are known by their volume's serial number and their
// file index; links are followed by the system itself when a file is
// opened, so a path is its own final target.
#include "base/file_identity.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <io.h>

#include "base/wide_text.h"

namespace tolvar {
namespace {

std::optional<FileIdentity> identity_of_handle(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::nullopt;
  }
  std::uint64_t index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return FileIdentity{info.dwVolumeSerialNumber, index, {}};
}

// The full path a name stands for, "." and ".." steps resolved.
std::string full_path(const std::wstring& wide, const std::string& path) {
  DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  return utf8_from_wide(full);
}

}  // namespace

std::optional<FileIdentity> identity_of_descriptor(int fd) {
  return identity_of_handle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
}

std::optional<std::string> final_target(const std::string& path) { return path; }

std::optional<FileIdentity> identity_of_path(const std::string& path) {
  std::optional<std::wstring> wide = wide_from_utf8(path);
  if (!wide) return FileIdentity{0, 0, path};
  HANDLE handle = CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    std::optional<FileIdentity> identity = identity_of_handle(handle);
    CloseHandle(handle);
    return identity;
  }
  return FileIdentity{0, 0, full_path(*wide, path)};
}

}  // namespace tolvar
