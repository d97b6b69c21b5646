// The image bytes as they are; the file says nothing of their address.
#include "output/image_formats.h"

namespace tolvar {

void write_binary(const ImageView& image, std::string& out, Diagnostics&) {
  out.append(reinterpret_cast<const char*>(image.bytes.data()), image.bytes.size());
}

}  // namespace tolvar
