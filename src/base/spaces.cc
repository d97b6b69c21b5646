#include "base/spaces.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/quoted_text.h"

namespace tolvar {
namespace {

// Of a run of spaces only the last is kept, and only if a character that is
// no space follows it (normalize_spaces applies the same rule in place).
bool kept(std::string_view text, std::size_t i) {
  return text[i] != ' ' || (i + 1 < text.size() && text[i + 1] != ' ');
}

// Walks a line by the extended rule: a space or tab outside a string is
// blank; inside a string (from a '"' to the next '"' that no backslash
// escapes) and inside a character literal every character stands as
// written.
class StringTracker {
 public:
  // Whether the character at i is blank; call for every i in order.
  bool blank(std::string_view text, std::size_t i) {
    char c = text[i];
    if (literal_left_ > 0) {
      --literal_left_;
      return false;
    }
    if (escaped_) {
      escaped_ = false;
      return false;
    }
    if (in_string_) {
      if (c == '\\') escaped_ = true;
      if (c == '"') in_string_ = false;
      return false;
    }
    if (c == '"') in_string_ = true;
    if (c == '\'') {
      std::size_t length = char_literal_length(text, i);
      literal_left_ = length > 0 ? length - 1 : 0;
    }
    return c == ' ' || c == '\t';
  }
  // Inside a string or a character literal: the character looked at last
  // opened or continued one that goes on.
  bool inside() const { return in_string_ || literal_left_ > 0; }

 private:
  bool in_string_ = false;
  bool escaped_ = false;
  std::size_t literal_left_ = 0;  // characters of a character literal still to come
};

// Calls keep(index, character) for each character that the extended rule
// keeps; a kept blank becomes a space.
template <typename Keep>
void walk_extended(std::string_view text, Keep&& keep) {
  StringTracker tracker;
  bool leading = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!tracker.blank(text, i)) {
      leading = false;
      keep(i, text[i]);
      continue;
    }
    // A blank is outside a string, so the next character is blank exactly
    // when it is a space or a tab.
    bool next_blank = i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\t');
    if (!leading && i + 1 < text.size() && !next_blank) keep(i, ' ');
  }
}

}  // namespace

std::size_t normalize_spaces_into(std::string_view text, char* out) {
  const char* chars = text.data();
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
  // count moves past the kept ones only: no branch a character. A store
  // never overtakes the characters still to be read.
  std::size_t count = 0;
  for (std::size_t i = begin; i < end; ++i) {
    char c = chars[i];
    out[count] = c;
    count += static_cast<std::size_t>(c != ' ' || chars[i + 1] != ' ');
  }
  return count;
}

void normalize_spaces(std::string& text) {
  // Through a plain pointer: stores through a char pointer would otherwise
  // force the string's own pointer to be reloaded for every character.
  text.resize(normalize_spaces_into(text, text.data()));
}

std::size_t normalize_spaces_into(std::string_view text, char* out, SpaceRule rule) {
  if (rule == SpaceRule::classic) return normalize_spaces_into(text, out);
  std::size_t count = 0;
  // Characters are only ever moved towards the front.
  walk_extended(text, [&](std::size_t, char c) { out[count++] = c; });
  return count;
}

namespace {

// What the extended walk looks at in a character outside strings.
enum class CharClass : unsigned char { other, blank, quote, apostrophe, semicolon };
constexpr std::array<CharClass, 256> char_classes = [] {
  std::array<CharClass, 256> classes{};
  classes[static_cast<unsigned char>(' ')] = CharClass::blank;
  classes[static_cast<unsigned char>('\t')] = CharClass::blank;
  classes[static_cast<unsigned char>('"')] = CharClass::quote;
  classes[static_cast<unsigned char>('\'')] = CharClass::apostrophe;
  classes[static_cast<unsigned char>(';')] = CharClass::semicolon;
  return classes;
}();

}  // namespace

std::size_t cut_normalize_extended_into(std::string_view text, std::string_view delimiter, char* out) {
  if (delimiter.empty()) return 0;
  const char* begin = text.data();
  const char* p = begin;
  const char* end = p + text.size();
  // Leading blanks go, eight spaces at a time first (indentation comes in
  // steps of eight mostly), unless a blank may begin the delimiter.
  if (delimiter[0] != ' ' && delimiter[0] != '\t') {
    constexpr std::string_view eight_spaces = "        ";
    while (end - p >= 8 && std::memcmp(p, eight_spaces.data(), 8) == 0) p += 8;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
  }
  std::size_t count = 0;
  // A run of blanks becomes one space once a character follows it; before
  // the first character, and before the comment or the end, it goes.
  bool blank_behind = false;
  const char first = delimiter[0];
  while (p < end) {
    char c = *p;
    if (c == first && std::string_view(p, static_cast<std::size_t>(end - p)).starts_with(delimiter)) break;
    CharClass kind = char_classes[static_cast<unsigned char>(c)];
    if (kind == CharClass::semicolon) break;
    if (kind == CharClass::blank) {
      ++p;
      blank_behind = count > 0;
      continue;
    }
    // The space of the blanks behind, if any: stored always, counted only
    // then, and otherwise overwritten by the character.
    out[count] = ' ';
    count += blank_behind ? 1 : 0;
    blank_behind = false;
    if (kind == CharClass::other) {
      out[count++] = c;
      ++p;
      continue;
    }
    // A string's or a character literal's characters stand as written; no
    // comment starts inside.
    std::size_t length = std::max<std::size_t>(1, quoted_length(text, static_cast<std::size_t>(p - begin)));
    std::memcpy(out + count, p, length);
    count += length;
    p += length;
  }
  return count;
}

void normalize_spaces(std::string& text, SpaceRule rule) {
  if (rule == SpaceRule::classic) return normalize_spaces(text);
  std::size_t count = 0;
  // Characters are only ever moved towards the front.
  walk_extended(text, [&](std::size_t, char c) { text[count++] = c; });
  text.resize(count);
}

std::vector<std::uint32_t> normalized_origins(std::string_view text, SpaceRule rule) {
  std::vector<std::uint32_t> origins;
  if (rule == SpaceRule::extended) {
    walk_extended(text, [&](std::size_t i, char) { origins.push_back(static_cast<std::uint32_t>(i)); });
    origins.push_back(static_cast<std::uint32_t>(text.size()));
    return origins;
  }
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  for (; i < text.size(); ++i) {
    if (kept(text, i)) origins.push_back(static_cast<std::uint32_t>(i));
  }
  origins.push_back(static_cast<std::uint32_t>(text.size()));
  return origins;
}

std::size_t extended_comment_start(std::string_view text, std::string_view delimiter) {
  if (delimiter.empty()) return 0;
  StringTracker tracker;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!tracker.inside()) {
      if (text[i] == delimiter[0] && text.substr(i).starts_with(delimiter)) return i;
      if (text[i] == ';') return i;
    }
    tracker.blank(text, i);
  }
  return std::string_view::npos;
}

std::vector<std::uint32_t> read_origins(std::string_view line, std::string_view delimiter, SpaceRule rule) {
  line = line.substr(0, line.find('\0'));
  return normalized_origins(line.substr(0, comment_start(line, delimiter, rule)), rule);
}

ReadBytes read_bytes_of(const std::vector<std::uint32_t>& origins, std::size_t offset, std::size_t length) {
  std::size_t last = origins.size() - 1;  // the entry for the end
  std::size_t first = std::min(offset, last);
  std::size_t end = length >= last - first ? last : first + length;
  if (end == first) return ReadBytes{origins[first], origins[first]};
  return ReadBytes{origins[first], std::size_t{origins[end - 1]} + 1};
}

}  // namespace tolvar
