// An address as the disassembler's options and files write it: "$1234",
// "0x1234" or decimal "4660", from 0 to $FFFF.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvar {

std::optional<std::int32_t> address_value(std::string_view text);

}  // namespace tolvar
