/*
 * Lays a line out in display columns so that carets can stand under the right characters.
 * character_at decodes the character at a byte offset, falling back to one byte and one column,
 * and after moves a 1-based column past it. The public functions repeat that pair along the line,
 * since a tab's width depends on the column it starts at. shown_line also picks the part of a long
 * line to show and builds the caret line in the same columns.
 */
#include "base/display_columns.h"

#include <algorithm>
#include <array>

namespace tolvar {
namespace {

constexpr std::uint32_t tab_stop = 8;

// Both ends belong to the range.
struct Range {
  char32_t first;
  char32_t last;
};

// Combining marks and zero-width characters.
constexpr std::array<Range, 7> zero_width = {{{0x0300, 0x036F},
                                              {0x1AB0, 0x1AFF},
                                              {0x1DC0, 0x1DFF},
                                              {0x200B, 0x200F},
                                              {0x20D0, 0x20FF},
                                              {0xFE00, 0xFE0F},
                                              {0xFE20, 0xFE2F}}};

// East Asian wide and fullwidth characters.
constexpr std::array<Range, 12> wide = {{{0x1100, 0x115F},
                                         {0x2E80, 0x303E},
                                         {0x3041, 0x33FF},
                                         {0x3400, 0x4DBF},
                                         {0x4E00, 0x9FFF},
                                         {0xA000, 0xA4CF},
                                         {0xAC00, 0xD7A3},
                                         {0xF900, 0xFAFF},
                                         {0xFE30, 0xFE4F},
                                         {0xFF00, 0xFF60},
                                         {0xFFE0, 0xFFE6},
                                         {0x1F300, 0x3FFFD}}};

template <std::size_t N>
bool in(const std::array<Range, N>& ranges, char32_t code) {
  return std::any_of(ranges.begin(), ranges.end(), [code](const Range& r) { return code >= r.first && code <= r.last; });
}

// One character of a line: its bytes and the columns it takes.
struct Character {
  std::size_t bytes = 1;
  std::uint32_t columns = 1;
  bool tab = false;
};

// The bounds test lets character_at probe past the end of the line, so a sequence cut off there
// counts as malformed.
bool continuation(std::string_view line, std::size_t at) {
  return at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0U) == 0x80U;
}

// The UTF-8 character at line[at], or the single byte there when it starts
// none (a stray continuation byte, a cut or overlong sequence).
Character character_at(std::string_view line, std::size_t at) {
  auto lead = static_cast<unsigned char>(line[at]);
  Character c;
  if (lead == '\t') c.tab = true;
  // Leads 0x80..0xC1 get length 1: they are continuation bytes, or 0xC0 and 0xC1, which could only
  // start overlong pairs.
  std::size_t length = lead >= 0xF0U && lead < 0xF5U ? 4 : lead >= 0xE0U ? 3 : lead >= 0xC2U ? 2 : 1;
  // Without this, 0xF5 and above would fall into the three-byte case of the line before.
  if (lead >= 0xF5U) length = 1;
  if (length == 1) return c;
  // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. For E4 B8 AD
  // the code grows from 4 to 0x138 to 0x4E2D, which is in the wide table: 3 bytes, 2 columns.
  char32_t code = lead & (0x7FU >> length);
  for (std::size_t k = 1; k < length; ++k) {
    // c still holds its defaults here, so the caller steps one byte and decodes again from the
    // next.
    if (!continuation(line, at + k)) return c;
    code = (code << 6) | (static_cast<unsigned char>(line[at + k]) & 0x3FU);
  }
  // Two-byte forms need no test, as leads below 0xC2 were turned away above.
  bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return c;
  c.bytes = length;
  c.columns = in(zero_width, code) ? 0 : in(wide, code) ? 2 : 1;
  return c;
}

// The column after a character that starts at `column`.
std::uint32_t after(const Character& c, std::uint32_t column) {
  // From column 1 or 8 a tab leads to 9, from column 9 to 17.
  if (c.tab) return column + tab_stop - (column - 1) % tab_stop;
  return column + c.columns;
}

// The line takes more than `columns` columns; only its start is looked at.
bool wider_than(std::string_view line, std::uint32_t columns) {
  std::uint32_t column = 1;
  for (std::size_t at = 0; at < line.size();) {
    Character c = character_at(line, at);
    column = after(c, column);
    // column is already past the character, so a line of exactly `columns` columns ends at columns
    // + 1 and still fits.
    if (column > columns + 1) return true;
    at += c.bytes;
  }
  return false;
}

}  // namespace

// An offset inside a multi-byte character gives the column after that character, because the loop
// takes characters whole. An offset past the end counts as the end.
std::uint32_t display_column(std::string_view line, std::size_t offset) {
  std::uint32_t column = 1;
  offset = std::min(offset, line.size());
  for (std::size_t at = 0; at < offset;) {
    Character c = character_at(line, at);
    column = after(c, column);
    at += c.bytes;
  }
  return column;
}

std::uint32_t display_width(std::string_view line, std::size_t first, std::size_t end) {
  end = std::min(end, line.size());
  if (first >= end) return 1;
  std::uint32_t start = display_column(line, first);
  std::uint32_t column = start;
  for (std::size_t at = first; at < end;) {
    Character c = character_at(line, at);
    column = after(c, column);
    at += c.bytes;
  }
  // A range of combining marks alone takes no column, yet the caret needs one.
  return std::max<std::uint32_t>(column - start, 1);
}

ShownLine shown_line(std::string_view line, std::uint32_t column, std::uint32_t width, std::uint32_t window) {
  const std::string_view ellipsis = "...";
  // The whole line when it fits the window, else the window around the column.
  bool fits = !wider_than(line, window);
  // With a window of 200, column 500 gives low 400 and high 600; columns up to 100 keep the start
  // of the line, with low 1 and high 201.
  std::uint32_t low = fits || column <= window / 2 ? 1 : column - window / 2;
  std::uint32_t high = fits ? UINT32_MAX : low + window;  // the first column not shown
  ShownLine shown;
  if (low > 1) shown.text = ellipsis;
  std::uint32_t at_column = 1;
  std::size_t at = 0;
  while (at < line.size() && at_column < high) {
    Character c = character_at(line, at);
    std::uint32_t next = after(c, at_column);
    // A character is copied only when it lies wholly inside the window.
    if (at_column >= low && next <= high) {
      if (c.tab) {
        shown.text.append(next - at_column, ' ');
      } else {
        shown.text.append(line.substr(at, c.bytes));
      }
    } else if (c.tab) {
      // A tab across an edge still gives spaces for its columns inside: with low 400, a tab from
      // 393 to 401 adds one space.
      for (std::uint32_t k = at_column; k < next; ++k) {
        if (k >= low && k < high) shown.text += ' ';
      }
    }
    at_column = next;
    at += c.bytes;
  }
  // Bytes are left only when the loop stopped at high, so the right side was cut.
  if (at < line.size()) shown.text += ellipsis;
  std::uint32_t caret = std::max(column, low);
  std::uint32_t end = std::min(column + std::max<std::uint32_t>(width, 1), high);
  // The indent counts the leading "..." too: column 500 with low 400 gives 103 spaces. A width of
  // 4 then adds three "~" after the "^", fewer if high comes first.
  shown.carets.assign(caret - low + (low > 1 ? ellipsis.size() : 0), ' ');
  shown.carets += '^';
  if (end > caret + 1) shown.carets.append(end - caret - 1, '~');
  return shown;
}

}  // namespace tolvar
