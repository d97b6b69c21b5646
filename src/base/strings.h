// String literals of the extended dialect: "..." with the escapes \" \\ \n
// \r \t \0 and \xHH (two hex digits, either case); every other byte stands
// for itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvar {

class Diagnostics;

// The byte that the one-character escape behind a backslash stands for
// (" \\ n r t 0), or -1 for none of them.
int simple_escape(char c);

// A hex digit's value in either case, or -1.
int hex_digit(char c);

// Reads the string that begins at text[0] (a '"') and returns its bytes;
// `length` becomes the characters it takes, quotes included. A string
// without its closing quote and an unknown escape end the run.
std::string parse_string(Diagnostics& diag, std::string_view text, std::size_t& length);

}  // namespace tolvar
