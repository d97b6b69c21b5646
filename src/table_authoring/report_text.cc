/*
 * Formats quoted text, column numbers and bytes for reports as fresh strings, with no shared
 * state; index 0 reads as "column 1".
 */
#include "table_authoring/report_text.h"

#include <cstdio>

#include "table/match_trace.h"

namespace tolvar {

std::string quoted(std::string_view text) {
  std::string shown = "'";
  for (char c : text) shown += shown_char(c);
  return shown + "'";
}

std::string column_of(std::size_t index) { return "column " + std::to_string(index + 1); }

std::string hex_byte(std::uint8_t byte) {
  // Two digits and the closing NUL take three of the four bytes.
  char text[4];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

}  // namespace tolvar
