// The one form of spaces that patterns are written for: no leading or
// trailing spaces, every run of spaces made one. Only the space character
// takes part. Reports map a place in the normalised text back to the line
// as it was read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

void normalize_spaces(std::string& text);

// For each character of normalize_spaces(text), the index of the character
// of `text` it came from, then one entry for the end (text.size()).
std::vector<std::uint32_t> normalized_origins(std::string_view text);

}  // namespace tolvar
