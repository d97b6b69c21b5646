/*
 * Decides from two environment variables whether the end-to-end runs go through Wine. The loader
 * setting is the switch the other exported functions consult: without it they return nothing or
 * leave the command as it is. Both settings are read once, on first use, so later changes to the
 * environment have no effect.
 */
#include "e2e/wine_runs.h"

#include <cstdlib>
#include <string_view>

namespace tolvar::e2e {
namespace {

std::optional<std::string> setting(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset.
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

const std::optional<std::string>& windows_build() {
  static const std::optional<std::string> folder = setting("TOLVAR_E2E_WINDOWS_BUILD");
  return folder;
}

}  // namespace

// Both settings or neither: the loader alone would run the native files.
const std::optional<std::string>& wine_loader() {
  static const std::optional<std::string> loader =
      windows_build() ? setting("TOLVAR_E2E_WINE") : std::nullopt;
  return loader;
}

std::optional<std::string> windows_binary(const char* name) {
  if (!wine_loader()) return std::nullopt;
  // The folder needs no check of its own: a loader is present only when the folder is.
  return *windows_build() + "/" + name;
}

void prepend_launcher(std::vector<std::string>& command) {
  if (wine_loader()) command.insert(command.begin(), *wine_loader());
}

namespace {

// A Windows command line is UTF-16: bytes that are not UTF-8 do not reach
// the program as they were.
bool is_utf8(std::string_view text) {
  for (std::size_t k = 0; k < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[k]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes; a stray 0x80 fits
    // no case and gives 0.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    // Must precede the loop, which would read past the end of a truncated sequence.
    if (length == 0 || k + length > text.size()) return false;
    for (std::size_t c = 1; c < length; ++c) {
      if ((static_cast<unsigned char>(text[k + c]) >> 6) != 2) return false;
    }
    k += length;
  }
  return true;
}

// Characters no Windows file name holds ("\" and "/" separate directories).
bool windows_refuses(std::string_view path) {
  for (char c : path) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and pass for
    // control characters.
    if (static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> left_out_under_wine(const E2ECase& test_case) {
  if (!wine_loader()) return std::nullopt;
  if (test_case.stdout_mode == StdoutMode::DevFull) return "standard output is /dev/full";
  for (const CaseFile& file : test_case.files) {
    if (!file.link_to.empty()) return "a symbolic link: " + file.path;
    if (file.mode != 0) return "POSIX permission bits: " + file.path;
    if (windows_refuses(file.path)) return "a file name Windows refuses: " + file.path;
  }
  for (const std::string& arg : test_case.args) {
    if (!is_utf8(arg)) return "an argument that is not UTF-8";
  }
  return std::nullopt;
}

}  // namespace tolvar::e2e
