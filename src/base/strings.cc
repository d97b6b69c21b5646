#include "base/strings.h"

#include "base/diagnostics.h"

namespace tolvar {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int simple_escape(char c) {
  switch (c) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case '0':
      return 0;
    default:
      return -1;
  }
}

namespace {

// The byte of the escape at text[i] (just behind the backslash); i moves
// to its last character.
char escaped_byte(Diagnostics& diag, std::string_view text, std::size_t& i) {
  if (int simple = simple_escape(text[i]); simple >= 0) return static_cast<char>(simple);
  if (text[i] == 'x') {
    int high = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
    int low = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
    if (high >= 0 && low >= 0) {
      i += 2;
      return static_cast<char>(high * 16 + low);
    }
  }
  diag.fatal_showing(text.substr(i - 1, 2), "Unknown escape in string");
}

}  // namespace

std::string parse_string(Diagnostics& diag, std::string_view text, std::size_t& length) {
  std::string bytes;
  for (std::size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      length = i + 1;
      return bytes;
    }
    if (c == '\\' && i + 1 < text.size()) c = escaped_byte(diag, text, ++i);
    bytes += c;
  }
  diag.fatal_showing(text, "String without closing quote");
}

}  // namespace tolvar
