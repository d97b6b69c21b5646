/*
 * Turns an editor's line and UTF-16 positions into byte offsets of UTF-8 text, and measures text
 * in UTF-16 units. Lines are found by scanning from the start of the text, so a lookup costs more
 * the further down the line is. Inside a line, character_at gives the bytes and units of one
 * character at a time, and the callers add them up.
 */
#include "lsp/text_positions.h"

namespace tolvar {
namespace {

// The offset just past the line end that follows `from`, or the text's size.
std::size_t next_line_start(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '\n') return i + 1;
    // CR and LF together are one line end: in "a\r\nb" the CR at 1 gives 3, not 2, or an empty
    // line would appear between them.
    if (text[i] == '\r') return i + 1 < text.size() && text[i + 1] == '\n' ? i + 2 : i + 1;
  }
  return text.size();
}

std::size_t line_start(std::string_view text, std::uint32_t line) {
  std::size_t offset = 0;
  for (std::uint32_t i = 0; i < line && offset < text.size(); ++i) offset = next_line_start(text, offset);
  return offset;
}

std::size_t line_end(std::string_view text, std::size_t start) {
  std::size_t end = start;
  while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
  return end;
}

struct Character {
  std::size_t bytes = 1;
  std::uint32_t units = 1;
};

// The UTF-8 sequence at the start of `bytes`; a byte that starts none is one.
Character character_at(std::string_view bytes) {
  auto lead = static_cast<unsigned char>(bytes[0]);
  Character c;
  // The bytes 0xC0, 0xC1 and those from 0xF5 up start no UTF-8 sequence and keep the default of
  // one byte and one unit, as does a stray continuation byte.
  if (lead >= 0xC2 && lead <= 0xDF) c = {2, 1};
  else if (lead >= 0xE0 && lead <= 0xEF) c = {3, 1};
  else if (lead >= 0xF0 && lead <= 0xF4) c = {4, 2};
  // A sequence cut off by the end of the view counts as its first byte alone, so the loop below
  // never reads past the end.
  if (c.bytes > bytes.size()) return {};
  for (std::size_t i = 1; i < c.bytes; ++i) {
    if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return {};
  }
  return c;
}

}  // namespace

std::size_t offset_of(std::string_view text, TextPosition position) {
  std::size_t start = line_start(text, position.line);
  std::size_t end = line_end(text, start);
  std::size_t offset = start;
  std::uint32_t units = 0;
  while (offset < end) {
    Character c = character_at(text.substr(offset, end - offset));
    // Stops before a character that would overshoot. With a two-unit character first on the line
    // and position 1, 0 + 2 > 1 leaves the offset at its start.
    if (units + c.units > position.character) break;
    units += c.units;
    offset += c.bytes;
  }
  return offset;
}

std::uint32_t utf16_length(std::string_view bytes) {
  std::uint32_t units = 0;
  for (std::size_t offset = 0; offset < bytes.size();) {
    Character c = character_at(bytes.substr(offset));
    units += c.units;
    offset += c.bytes;
  }
  return units;
}

std::string_view line_of(std::string_view text, std::uint32_t line) {
  std::size_t start = line_start(text, line);
  return text.substr(start, line_end(text, start) - start);
}

}  // namespace tolvar
