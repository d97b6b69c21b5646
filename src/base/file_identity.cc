/*
 * Gives a file an identity that can be compared across spellings. An existing regular file is
 * known by the device and inode that stat or fstat reports; when stat fails, final_target follows
 * the links by hand and the directory is resolved to build a path instead.
 */
#include "base/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace tolvar {
namespace {

// Links are followed at most this often, as the system itself does.
constexpr int most_links = 40;

// The path stays empty because equality compares it too; two names of one inode would otherwise
// differ.
FileIdentity identity_of(const struct stat& info) {
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), {}};
}

// "x" gives ".", "/x" gives "/" and "a/b" gives "a".
std::string directory_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// Without a slash, npos + 1 wraps to 0 and the whole path is the name.
std::string name_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::optional<std::string> link_text(const std::string& path) {
  std::vector<char> text(256);
  for (;;) {
    ssize_t got = readlink(path.c_str(), text.data(), text.size());
    if (got < 0) return std::nullopt;
    // readlink cuts a long text silently, so a full buffer may be incomplete and is doubled for
    // another try.
    if (static_cast<std::size_t>(got) < text.size()) return std::string(text.data(), static_cast<std::size_t>(got));
    text.resize(text.size() * 2);
  }
}

}  // namespace

std::optional<FileIdentity> identity_of_descriptor(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return identity_of(info);
}

std::optional<std::string> final_target(const std::string& path) {
  std::string at = path;
  for (int links = 0; links <= most_links; ++links) {
    struct stat info {};
    if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
    std::optional<std::string> text = link_text(at);
    if (!text) return at;
    // A relative link counts from the directory of the link, not from the working directory: "d/l"
    // holding "../x" becomes "d/../x".
    at = text->starts_with('/') || at.find('/') == std::string::npos ? *text : directory_of(at) + "/" + *text;
  }
  return std::nullopt;
}

std::optional<FileIdentity> identity_of_path(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return std::nullopt;
    return identity_of(info);
  }
  std::string target = final_target(path).value_or(path);
  FileIdentity identity;
  identity.path = target;
  // realpath needs an existing path, so only the directory is resolved and the name added again.
  // If that fails too, the unresolved target stands.
  if (char* directory = realpath(directory_of(target).c_str(), nullptr)) {
    identity.path = std::string(directory) + "/" + name_of(target);
    std::free(directory);
  }
  return identity;
}

}  // namespace tolvar
