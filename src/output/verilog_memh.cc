// Verilog $readmemh: an "@" line with the address of the first word (in
// words, 8 hex digits), then one word a line, 2 or 4 hex digits.
#include "output/image_formats.h"

#include "output/hex_digits.h"

namespace tolvar {

void write_verilog_memh(const ImageView& image, std::string& out, Diagnostics& diag) {
  require_addresses(image, 0xFFFFFFFF, "memh", diag);
  ImageWords memory = image_words(image, "memh", diag);
  int digits = 2 * image.word_bytes;
  out += "// tolvar image: " + std::to_string(image.bytes.size()) + " bytes at " + dollar_hex(image.origin) + "\n";
  out += '@';
  append_hex(out, static_cast<std::uint64_t>(memory.first_address), 8);
  out += '\n';
  for (std::uint16_t word : memory.words) {
    append_hex(out, word, digits);
    out += '\n';
  }
}

}  // namespace tolvar
