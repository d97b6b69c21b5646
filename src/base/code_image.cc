#include "base/code_image.h"

#include "base/diagnostics.h"

namespace tolvar {

void CodeImage::fail_field(Diagnostics& diag, std::int64_t position) {
  if (position < 0) diag.fatal("Position before start of memory");
  diag.fatal("Program too large for memory");
}

void fail_position(Diagnostics& diag, std::int64_t position) {
  if (position > CodeImage::max_position) diag.fatal("Program too large for memory");
  diag.fatal("Position before start of memory");
}

}  // namespace tolvar
