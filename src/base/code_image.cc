#include "base/code_image.h"

#include "base/diagnostics.h"

namespace tolvar {

void CodeImage::require_field(Diagnostics& diag, std::int64_t position, int width) const {
  if (position < 0) diag.fatal("Position before start of memory");
  if (position + width > capacity) diag.fatal("Program too large for memory");
}

void require_position(Diagnostics& diag, std::int64_t position) {
  if (position > CodeImage::max_position) diag.fatal("Program too large for memory");
  if (position < 0) diag.fatal("Position before start of memory");
}

}  // namespace tolvar
