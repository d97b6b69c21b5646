#include "expansion/argument_split.h"

namespace tolvar {
std::string_view trim_spaces(std::string_view text) {
  while (text.starts_with(' ')) text.remove_prefix(1);
  while (text.ends_with(' ')) text.remove_suffix(1);
  return text;
}

std::size_t quoted_length(std::string_view text, std::size_t at) {
  char quote = text[at];
  if (quote == '\'') {
    // 'C' or '\C': a character literal; any other quote is a character.
    if (at + 2 < text.size() && text[at + 1] != '\\' && text[at + 2] == '\'') return 3;
    if (at + 3 < text.size() && text[at + 1] == '\\' && text[at + 3] == '\'') return 4;
    return 1;
  }
  std::size_t i = at + 1;
  while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
  return i < text.size() ? i + 1 - at : text.size() - at;
}

void split_arguments(std::string_view text, std::vector<std::string_view>& parts) {
  parts.clear();
  if (trim_spaces(text).empty()) return;
  std::size_t start = 0;
  int depth = 0;
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '"' || c == '\'') {
      i += quoted_length(text, i);
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    if (c == ',' && depth == 0) {
      parts.push_back(trim_spaces(text.substr(start, i - start)));
      start = i + 1;
    }
    ++i;
  }
  parts.push_back(trim_spaces(text.substr(start)));
}

}  // namespace tolvar
