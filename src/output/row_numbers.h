// The line numbers at the start of the listing's rows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tolvar {

// Puts `number` right-aligned in the first `digits` characters at `row`,
// which show `shown` (spaces when 0), and makes `shown` the number. Mostly
// the number is the one after, which takes one digit or a few carries.
void put_row_number(char* row, std::uint32_t& shown, std::uint32_t number, std::size_t digits);

}  // namespace tolvar
