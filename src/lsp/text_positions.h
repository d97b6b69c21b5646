// Positions in a document as the editor counts them: a 0-based line and a
// character offset in UTF-16 code units, lines ended by LF, CRLF or CR.
// The text is UTF-8; a byte that starts no sound sequence counts as one
// unit, and a character outside the basic plane as two. A position past the
// end of its line is the line's end, one past the last line the text's end,
// and one between the two halves of a surrogate pair the character's start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tolvar {

struct TextPosition {
  std::uint32_t line = 0;
  std::uint32_t character = 0;
};

// The byte offset of `position` in `text`.
std::size_t offset_of(std::string_view text, TextPosition position);

// How many UTF-16 code units the bytes stand for.
std::uint32_t utf16_length(std::string_view bytes);

// The 0-based line `line` of the text without its line end; empty past the
// last line.
std::string_view line_of(std::string_view text, std::uint32_t line);

}  // namespace tolvar
