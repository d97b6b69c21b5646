#include "base/spaces.h"

#include <cstring>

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
  std::size_t begin = 0;
  std::size_t end = text.size();
  // Indentation comes in steps of eight spaces mostly: compared eight at a
  // time first.
  constexpr std::string_view eight_spaces = "        ";
  while (end - begin >= 8 && std::memcmp(chars + begin, eight_spaces.data(), 8) == 0) begin += 8;
  while (begin < end && chars[begin] == ' ') ++begin;
  while (end > begin && chars[end - 1] == ' ') --end;
  // Between the first and the last character that is no space, a space is
  // kept when no space follows it (the character after it is in the text,
  // since the last one is no space). Every character is stored, and the
  // count moves past the kept ones only: no branch a character.
  std::size_t count = 0;
  for (std::size_t i = begin; i < end; ++i) {
    char c = chars[i];
    chars[count] = c;
    count += static_cast<std::size_t>(c != ' ' || chars[i + 1] != ' ');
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
