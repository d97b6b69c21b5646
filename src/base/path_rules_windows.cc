/*
 * Answers the path questions for Windows, where a drive prefix counts as a directory part even
 * without a separator.
 */
#include "base/path_rules.h"

namespace tolvar {
namespace {

bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool starts_with_drive(std::string_view path) {
  return path.size() >= 2 && is_drive_letter(path[0]) && path[1] == ':';
}

}  // namespace

bool is_path_separator(char c) { return c == '\\' || c == '/'; }

char directory_list_separator() { return ';'; }

bool has_directory_part(std::string_view path) {
  return starts_with_drive(path) || path.find_first_of("\\/") != std::string_view::npos;
}

bool is_absolute_path(std::string_view path) {
  // "C:x.dat" still depends on the current directory of drive C, so only a separator in third
  // place, as in "C:\x", makes the path absolute.
  if (starts_with_drive(path)) return path.size() > 2 && is_path_separator(path[2]);
  return !path.empty() && is_path_separator(path[0]);
}

}  // namespace tolvar
