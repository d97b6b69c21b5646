// A C array of the image bytes in the shape "xxd -i" prints (12 bytes a
// line, lower-case hex, NAME_len), with NAME_origin, the address of the
// first byte.
#include "output/image_formats.h"

#include "output/hex_digits.h"

namespace tolvar {
namespace {

constexpr std::size_t bytes_per_line = 12;

}  // namespace

void write_c_array(const ImageView& image, std::string& out, Diagnostics& diag) {
  require_addresses(image, 0xFFFFFFFF, "c", diag);
  std::span<const std::uint8_t> bytes = image.bytes;
  out += "unsigned char " + image.name + "[] = {\n";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += i % bytes_per_line == 0 ? "  " : " ";
    out += "0x";
    append_hex(out, bytes[i], 2, true);
    if (i + 1 < bytes.size()) out += ',';
    if (i % bytes_per_line == bytes_per_line - 1 || i + 1 == bytes.size()) out += '\n';
  }
  out += "};\n";
  out += "unsigned int " + image.name + "_len = " + std::to_string(bytes.size()) + ";\n";
  out += "unsigned long " + image.name + "_origin = 0x";
  append_hex(out, static_cast<std::uint64_t>(image.origin), address_digits(image.origin, image.origin), true);
  out += ";\n";
}

}  // namespace tolvar
