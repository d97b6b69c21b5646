// The order of the listing's labels by name.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tolvar {

// The places of `names` sorted by the names' bytes (names equal in their
// bytes keep no promised order among themselves).
std::vector<std::uint32_t> sorted_by_name(std::span<const std::string_view> names);

}  // namespace tolvar
