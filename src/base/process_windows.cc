/*
 * Fetches arguments, environment, executable path and working folder through the wide Windows
 * calls and hands them on as UTF-8. A relative tables directory is resolved against the
 * executable's own folder, not the current one.
 */
#include "base/process.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdlib>

#include "base/path_rules.h"
#include "base/wide_text.h"

namespace tolvar {

void prepare_standard_streams() {
  // In text mode the C runtime would turn "\n" into "\r\n" on output and drop the "\r" on input.
  for (int fd : {standard_input, standard_output, standard_error}) _setmode(fd, _O_BINARY);
}

// The wide command line, so that names outside the ANSI code page arrive
// whole; the narrow `argv` when it cannot be read.
std::vector<std::string> process_arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> arguments;
  for (int k = 1; k < count; ++k) arguments.push_back(utf8_from_wide(wide[k]));
  // CommandLineToArgvW returns one block for the pointers and their strings, so a single LocalFree
  // releases it all, after the copies are made.
  LocalFree(wide);
  return arguments;
}

std::optional<std::string> environment_variable(const char* name) {
  std::optional<std::wstring> wide_name = wide_from_utf8(name);
  // A name that does not convert is reported like a variable that is not set.
  if (!wide_name) return std::nullopt;
  const wchar_t* value = _wgetenv(wide_name->c_str());
  if (!value) return std::nullopt;
  return utf8_from_wide(value);
}

namespace {

std::string executable_directory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    // A truncated path returns the full buffer size, so only a smaller length proves that it fits;
    // otherwise the buffer doubles and the call is repeated.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  std::string narrow = utf8_from_wide(path);
  std::size_t separator = last_separator(narrow);
  // The separator itself is dropped; joined_path puts one back.
  return separator == std::string::npos ? std::string() : narrow.substr(0, separator);
}

}  // namespace

// With the program in "C:\T", "tables" becomes "C:\T/tables". An empty or absolute setting is
// returned unchanged, as is a relative one when the executable's folder cannot be told.
std::string installed_tables_directory(const std::string& configured) {
  if (configured.empty() || is_absolute_path(configured)) return configured;
  std::string beside = executable_directory();
  return beside.empty() ? configured : joined_path(beside, configured);
}

std::string working_folder() {
  std::string folder;
  // The runtime allocates the buffer when given null, so it is released with free after
  // conversion.
  if (wchar_t* here = _wgetcwd(nullptr, 0)) {
    folder = utf8_from_wide(here);
    std::free(here);
  }
  return folder;
}

}  // namespace tolvar
