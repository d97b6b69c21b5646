// Which file a path names, so that two spellings of one file (a link, a
// hard link, "./x") are known as one: an existing file by its device and
// inode, a file not made yet by the path it would be made at, its links
// followed and its directory resolved. Files held in memory are known by
// their names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tolvar {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::string path;  // when there is no device and inode: where the file is or would be
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A regular file open as `fd`; nothing for anything else (a pipe, a
// terminal, a device).
std::optional<FileIdentity> identity_of_descriptor(int fd);

// The file a write to `path` reaches; nothing when that is not a regular
// file (a device, a pipe, a directory).
std::optional<FileIdentity> identity_of_path(const std::string& path);

// The path a write to `path` reaches once every symbolic link on it is
// followed (the last one may point at nothing yet); `path` itself when it
// is no link. Nothing for a loop of links.
std::optional<std::string> final_target(const std::string& path);

}  // namespace tolvar
