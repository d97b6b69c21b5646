// The extended dialect's view of names while a line is assembled: the value
// of a name defined on an earlier line, nothing for any other; and the
// address of the line's first byte, which "*" stands for.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvar {

class KnownNames {
 public:
  virtual ~KnownNames() = default;
  virtual std::optional<std::int32_t> value_of(std::string_view name) const = 0;
  // Nothing where no line is being assembled (a table explained alone).
  virtual std::optional<std::int32_t> line_address() const { return std::nullopt; }
};

}  // namespace tolvar
