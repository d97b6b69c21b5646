// A program laid out in columns: each label in column 1, each instruction
// and each comment at its own column, the text otherwise as written (no
// case changes, operands, strings and comments untouched, no line joined
// or split). A line is changed only where it reads the same to the
// assembler afterwards: the same text once its comment is cut and its
// spaces are normalised, the same comment, and within the dialect's line
// length; any other line stays as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvar {

struct FormatDialect {
  std::string_view comment_delimiter = "//";
  bool extended = false;
};

// 0-based columns: where instructions start (after a label, when it is
// shorter) and where a comment behind code starts (one space after code
// that reaches it).
struct FormatColumns {
  std::size_t instruction = 8;
  std::size_t comment = 32;
};

std::string format_program(std::string_view text, const FormatDialect& dialect, FormatColumns columns = {});

}  // namespace tolvar
