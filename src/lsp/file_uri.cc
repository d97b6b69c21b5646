/*
 * Turns file URIs into paths and back. path_of_uri strips the scheme and host, then decodes the
 * escapes byte by byte; uri_of_path works on bytes too, so a multibyte character becomes one
 * escape for each of its bytes.
 */
#include "lsp/file_uri.h"

#include "base/path_rules.h"

namespace tolvar {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

}  // namespace

std::optional<std::string> path_of_uri(std::string_view uri) {
  constexpr std::string_view scheme = "file://";
  if (!uri.starts_with(scheme)) return std::nullopt;
  uri.remove_prefix(scheme.size());
  // Nine of the ten characters go, as the slash begins the path.
  if (uri.starts_with("localhost/")) uri.remove_prefix(9);
  if (!uri.starts_with('/')) return std::nullopt;
  std::string path;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    // A query or fragment is no part of the path; an escaped %3F or %23 is decoded below and stays
    // in it.
    if (uri[i] == '?' || uri[i] == '#') break;
    if (uri[i] != '%') {
      path += uri[i];
      continue;
    }
    int high = i + 2 < uri.size() ? hex_value(uri[i + 1]) : -1;
    int low = i + 2 < uri.size() ? hex_value(uri[i + 2]) : -1;
    if (high < 0 || low < 0) return std::nullopt;
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  // A decoded %00 would end the name early in C file calls.
  if (path.find('\0') != std::string::npos) return std::nullopt;
  // "file:///C:/x" names "C:/x" where that is a path of its own (Windows).
  if (is_absolute_path(std::string_view(path).substr(1))) path.erase(0, 1);
  return path;
}

std::string uri_of_path(std::string_view path) {
  constexpr char digits[] = "0123456789ABCDEF";
  std::string uri = "file://";
  if (!path.starts_with('/') && is_absolute_path(path)) uri += '/';
  for (char c : path) {
    // Unsigned, so that byte >> 4 stays within 0 to 15 as an index: 0xE9 gives %E9.
    auto byte = static_cast<unsigned char>(c);
    if (unreserved(byte)) {
      uri += c;
    } else {
      uri += '%';
      uri += digits[byte >> 4];
      uri += digits[byte & 15];
    }
  }
  return uri;
}

}  // namespace tolvar
