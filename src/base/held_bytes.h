// Bytes that stay where they are as long as someone holds them: a file
// mapped into memory, or text in memory that outlives its readers.
#pragma once

#include <string_view>

namespace tolvar {

class HeldBytes {
 public:
  virtual ~HeldBytes() = default;
  virtual std::string_view bytes() const = 0;
};

}  // namespace tolvar
