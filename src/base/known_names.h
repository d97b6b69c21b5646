// The extended dialect's view of names while a line is assembled: the value
// of a name defined on an earlier line, nothing for any other.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvar {

class KnownNames {
 public:
  virtual ~KnownNames() = default;
  virtual std::optional<std::int32_t> value_of(std::string_view name) const = 0;
};

}  // namespace tolvar
