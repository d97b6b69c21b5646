// Columns as GCC counts them and editors expect them: a tab advances to the
// next multiple of 8 plus one, a UTF-8 character takes one column (two for
// an East Asian wide one, none for a combining mark), and a byte that
// starts no UTF-8 character takes one. Columns are 1-based.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvar {

// The column at which the byte `offset` of `line` is shown.
std::uint32_t display_column(std::string_view line, std::size_t offset);

// The columns the bytes [first, end) of `line` take, at least 1.
std::uint32_t display_width(std::string_view line, std::size_t first, std::size_t end);

// The line as shown under an error, tabs expanded to spaces, and the caret
// line under it. A line wider than `window` columns is cut to that many
// around the column, with "..." on each cut side.
struct ShownLine {
  std::string text;
  std::string carets;
};
ShownLine shown_line(std::string_view line, std::uint32_t column, std::uint32_t width,
                     std::uint32_t window = 200);

}  // namespace tolvar
