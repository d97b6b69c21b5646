// Files named by URIs, as the editor names them: "file:///dir/a%20b.asm" is
// the path "/dir/a b.asm". Other schemes ("untitled:") name no file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvar {

// The path of a "file:" URI (its host empty or "localhost"); nothing for
// another scheme or a malformed escape.
std::optional<std::string> path_of_uri(std::string_view uri);

// The "file:" URI of an absolute path, every byte but the unreserved ones
// and "/" escaped.
std::string uri_of_path(std::string_view path);

}  // namespace tolvar
