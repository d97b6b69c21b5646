// How the table tools write pieces of text in their reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvar {

// "'TEXT'", every character as reports show it (\t, \n, \xNN).
std::string quoted(std::string_view text);
// "column N", 1-based.
std::string column_of(std::size_t index);
// Two upper-case hex digits.
std::string hex_byte(std::uint8_t byte);

}  // namespace tolvar
