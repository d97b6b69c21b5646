// Temporary files on Windows: made with a fresh name beside their target,
// put in its place with ReplaceFileW (which keeps the replaced file's
// attributes and security) or, when there is none yet, MoveFileExW with
// write-through. A console control event (Ctrl+C, Ctrl+Break, the console
// closed) removes the ones not yet in place, then lets the process end.
#include "base/temporary_files.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>

#include "base/path_rules.h"
#include "base/wide_text.h"

namespace tolvar {
namespace {

// The files to remove on a control event. The handler runs on a thread of
// its own, so the table is process-wide and guarded by one lock, which the
// holds of SignalsHeld keep too: a file is put in place whole or not at all.
constexpr int slot_count = 8;
constexpr std::size_t path_room = 4352;
struct Slot {
  bool used;
  wchar_t path[path_room];
};
Slot slots[slot_count];
SRWLOCK slots_lock = SRWLOCK_INIT;
thread_local int holds = 0;

BOOL WINAPI remove_temporaries_and_end(DWORD) {
  AcquireSRWLockExclusive(&slots_lock);
  for (Slot& slot : slots) {
    if (slot.used) DeleteFileW(slot.path);
  }
  // The lock stays taken: the process ends as the event asks.
  return FALSE;
}

void install_handler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SetConsoleCtrlHandler(remove_temporaries_and_end, TRUE);
}

int take_slot(const std::wstring& path) {
  if (path.size() >= path_room) return -1;
  for (int k = 0; k < slot_count; ++k) {
    if (slots[k].used) continue;
    std::wmemcpy(slots[k].path, path.c_str(), path.size() + 1);
    slots[k].used = true;
    return k;
  }
  return -1;
}

std::string directory_part(const std::string& path) {
  std::size_t separator = last_separator(path);
  if (separator == std::string::npos) return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : "";
  return path.substr(0, separator + 1);
}

// A new file named .tolvar-NNNNNNNN in `directory`, open for writing; its
// wide name in `wide_path`.
HANDLE create_unique(const std::string& directory, std::wstring& wide_path) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned salt = GetCurrentProcessId() * 2654435761u + static_cast<unsigned>(GetTickCount64()) + ++counter;
    char name[32];
    std::snprintf(name, sizeof name, ".tolvar-%08x", salt);
    std::optional<std::wstring> wide = wide_from_utf8(directory + name);
    if (!wide) return INVALID_HANDLE_VALUE;
    HANDLE handle = CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      wide_path = *wide;
      return handle;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

std::wstring wide_path_of(const std::string& path) { return wide_from_utf8(path).value_or(std::wstring()); }

}  // namespace

SignalsHeld::SignalsHeld() {
  if (holds++ == 0) AcquireSRWLockExclusive(&slots_lock);
}

SignalsHeld::~SignalsHeld() {
  if (--holds == 0) ReleaseSRWLockExclusive(&slots_lock);
}

// Windows has no permission bits to carry over: ReplaceFileW keeps the
// replaced file's attributes instead.
mode_t new_file_mode() { return 0666; }

TemporaryFile::TemporaryFile(const std::string& target, mode_t) : target_(target) {
  install_handler();
  SignalsHeld held;
  std::wstring wide_path;
  HANDLE handle = create_unique(directory_part(target), wide_path);
  if (handle == INVALID_HANDLE_VALUE) return;
  path_ = utf8_from_wide(wide_path);
  slot_ = take_slot(wide_path);
  fd_ = slot_ < 0 ? -1 : _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd_ < 0) {
    CloseHandle(handle);
    DeleteFileW(wide_path.c_str());
    forget();
  }
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) _close(fd_);
  if (slot_ < 0) return;
  SignalsHeld held;
  DeleteFileW(slots[slot_].path);
  forget();
}

void TemporaryFile::forget() {
  if (slot_ < 0) return;
  slots[slot_].used = false;
  slot_ = -1;
}

bool TemporaryFile::close_file() {
  if (fd_ < 0) return false;
  bool closed = _close(fd_) == 0;
  fd_ = -1;
  return closed;
}

bool TemporaryFile::rename_over_target() {
  if (slot_ < 0 || fd_ >= 0) return false;
  SignalsHeld held;
  const std::wstring target = wide_path_of(target_);
  const wchar_t* temporary = slots[slot_].path;
  if (target.empty()) return false;
  bool replaced = GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES &&
                  ReplaceFileW(target.c_str(), temporary, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
  if (!replaced && !MoveFileExW(temporary, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return false;
  }
  forget();
  return true;
}

}  // namespace tolvar
