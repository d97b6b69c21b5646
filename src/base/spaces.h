// The one form of spaces that patterns are written for: no leading or
// trailing spaces, every run of spaces made one. In the classic dialect only
// the space character takes part; in the extended dialect a tab is white
// space too, and the text of a "..." string or a character literal is kept
// as written. Reports map
// a place in the normalised text back to the line as it was read, by the
// same rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

enum class SpaceRule { classic, extended };

void normalize_spaces(std::string& text);
void normalize_spaces(std::string& text, SpaceRule rule);

// normalize_spaces(text) (the classic rule) written to `out`, which has room
// for text.size() characters and may be text.data() itself; returns its
// length.
std::size_t normalize_spaces_into(std::string_view text, char* out);
// The same by either rule.
std::size_t normalize_spaces_into(std::string_view text, char* out, SpaceRule rule);

// The text up to its comment (by extended_comment_start), normalised by
// the extended rule, in one walk: what normalize_spaces(text cut at
// comment_start(text, delimiter, SpaceRule::extended), SpaceRule::extended)
// makes of it, written to `out`, which has room for text.size() characters
// and is not the text. Returns its length.
std::size_t cut_normalize_extended_into(std::string_view text, std::string_view delimiter, char* out);

// For each character of normalize_spaces(text, rule), the index of the
// character of `text` it came from, then one entry for the end (text.size()).
std::vector<std::uint32_t> normalized_origins(std::string_view text, SpaceRule rule = SpaceRule::classic);

// Where the comment starts in the extended dialect: the first delimiter or
// ';' outside strings and character literals; npos for none (0 for the
// empty delimiter, which makes the whole line a comment).
std::size_t extended_comment_start(std::string_view text, std::string_view delimiter);
// Where the comment starts: the first occurrence of the delimiter, in the
// extended dialect as extended_comment_start.
inline std::size_t comment_start(std::string_view text, std::string_view delimiter, SpaceRule rule) {
  return rule == SpaceRule::classic ? text.find(delimiter) : extended_comment_start(text, delimiter);
}

// For a physical line as read, normalized_origins of the text it holds
// before a NUL byte and its comment: where each character of its
// normalised text came from, then its end.
std::vector<std::uint32_t> read_origins(std::string_view line, std::string_view delimiter, SpaceRule rule);

// The bytes [first, end) of the line whose read_origins are `origins` that
// `length` characters of its normalised text from `offset` came from
// (clipped to the text; first == end for none).
struct ReadBytes {
  std::size_t first = 0;
  std::size_t end = 0;
};
ReadBytes read_bytes_of(const std::vector<std::uint32_t>& origins, std::size_t offset, std::size_t length);

}  // namespace tolvar
