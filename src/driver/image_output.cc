#include "driver/image_output.h"

#include "driver/assembly.h"

namespace tolvar {

void print_image(Assembly& a) {
  constexpr char hex_digits[] = "0123456789ABCDEF";
  std::string& out = a.diag.out;
  std::span<const std::uint8_t> bytes = a.image.printed();
  bool spaces = a.settings.spaces;
  out.reserve(out.size() + bytes.size() * 3 + bytes.size() / 16 + 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (spaces && i % 16 == 0) out += '\n';
    out += hex_digits[bytes[i] >> 4];
    out += hex_digits[bytes[i] & 0xF];
    if (spaces) out += ' ';
  }
  if (spaces) out += '\n';
}

}  // namespace tolvar
