// Intel (Altera) Memory Initialization File: WIDTH (8 or 16 bits), DEPTH
// (the words up to the image's last, from address 0), hex radixes, and one
// "address : word;" line for every word of the image; words outside the
// image are left to the memory's default.
#include "output/image_formats.h"

#include "output/hex_digits.h"

namespace tolvar {

void write_altera_mif(const ImageView& image, std::string& out, Diagnostics& diag) {
  require_addresses(image, 0xFFFFFFFF, "mif", diag);
  ImageWords memory = image_words(image, "mif", diag);
  std::int64_t depth = std::max<std::int64_t>(1, memory.first_address + static_cast<std::int64_t>(memory.words.size()));
  int digits = address_digits(0, depth - 1);
  out += "-- tolvar image: " + std::to_string(image.bytes.size()) + " bytes at " + dollar_hex(image.origin) + "\n";
  out += "WIDTH=" + std::to_string(8 * image.word_bytes) + ";\n";
  out += "DEPTH=" + std::to_string(depth) + ";\n";
  out += "ADDRESS_RADIX=HEX;\nDATA_RADIX=HEX;\nCONTENT BEGIN\n";
  std::uint64_t address = static_cast<std::uint64_t>(memory.first_address);
  for (std::uint16_t word : memory.words) {
    out += "  ";
    append_hex(out, address++, digits);
    out += " : ";
    append_hex(out, word, 2 * image.word_bytes);
    out += ";\n";
  }
  out += "END;\n";
}

}  // namespace tolvar
