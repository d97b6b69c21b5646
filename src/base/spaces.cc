#include "base/spaces.h"

namespace tolvar {
namespace {

// Of a run of spaces only the last is kept, and only if a character that is
// no space follows it (normalize_spaces applies the same rule in place).
bool kept(std::string_view text, std::size_t i) {
  return text[i] != ' ' || (i + 1 < text.size() && text[i + 1] != ' ');
}

}  // namespace

void normalize_spaces(std::string& text) {
  // Through a plain pointer: stores through a char pointer would otherwise
  // force the string's own pointer to be reloaded for every character.
  char* chars = text.data();
  std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size && chars[i] == ' ') ++i;
  std::size_t count = 0;
  for (; i < size; ++i) {
    char c = chars[i];
    if (c == ' ' && (i + 1 == size || chars[i + 1] == ' ')) continue;
    chars[count++] = c;
  }
  text.resize(count);
}

std::vector<std::uint32_t> normalized_origins(std::string_view text) {
  std::vector<std::uint32_t> origins;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  for (; i < text.size(); ++i) {
    if (kept(text, i)) origins.push_back(static_cast<std::uint32_t>(i));
  }
  origins.push_back(static_cast<std::uint32_t>(text.size()));
  return origins;
}

}  // namespace tolvar
