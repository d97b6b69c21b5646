// The image as hexadecimal text: with spaces on, a line break before every
// 16 bytes, each byte as two upper-case digits and a space, and a final
// line break (also for an empty image); with spaces off, two digits a byte
// and nothing else.
#include "output/image_formats.h"

namespace tolvar {

void write_hex_text(const ImageView& image, std::string& out, Diagnostics&) {
  constexpr char hex_digits[] = "0123456789ABCDEF";
  std::span<const std::uint8_t> bytes = image.bytes;
  bool spaces = image.spaces;
  // Written in place: "\n" before every 16 bytes, "XX " per byte, a final "\n".
  std::size_t start = out.size();
  std::size_t lines = (bytes.size() + 15) / 16;
  out.resize(start + (spaces ? bytes.size() * 3 + lines + 1 : bytes.size() * 2));
  char* next = out.data() + start;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (spaces && i % 16 == 0) *next++ = '\n';
    *next++ = hex_digits[bytes[i] >> 4];
    *next++ = hex_digits[bytes[i] & 0xF];
    if (spaces) *next++ = ' ';
  }
  if (spaces) *next++ = '\n';
}

}  // namespace tolvar
