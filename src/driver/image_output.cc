#include "driver/image_output.h"

#include "source/assembly.h"

namespace tolvar {

void print_image(Assembly& a) {
  constexpr char hex_digits[] = "0123456789ABCDEF";
  std::string& out = a.diag.out;
  std::span<const std::uint8_t> bytes = a.image.printed();
  bool spaces = a.settings.spaces;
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
