// Splitting an operand text into its comma-separated parts: a comma inside
// a "..." string, a character literal (',') or parentheses separates
// nothing. Macro arguments, parameter lists and REPT's count and counter
// are split this way.
#pragma once

#include <string_view>
#include <vector>

namespace tolvar {

// The parts without the spaces around them, into `parts` (cleared first).
// An empty text has no parts; "A," has two, the second empty.
void split_arguments(std::string_view text, std::vector<std::string_view>& parts);

// The text without spaces at either end.
std::string_view trim_spaces(std::string_view text);

// How many characters of `text` from `at` (a '"' or a '\'') a string or a
// character literal takes; 1 for a quote that starts neither (AF').
std::size_t quoted_length(std::string_view text, std::size_t at);

}  // namespace tolvar
