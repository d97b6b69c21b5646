#include "output/image_formats.h"

#include <algorithm>

#include "base/diagnostics.h"
#include "edition.h"
#include "output/hex_digits.h"

namespace tolvar {
namespace {

constexpr ImageFormat format_rows[] = {
    {"hex", write_hex_text, false, false},      {"bin", write_binary, true, false},
    {"ihex", write_intel_hex, false, false},    {"srec", write_motorola_srec, false, false},
    {"memh", write_verilog_memh, false, true},  {"mif", write_altera_mif, false, true},
    {"logisim", write_logisim, false, true},    {"c", write_c_array, false, false},
};

}  // namespace

std::span<const ImageFormat> image_formats() { return format_rows; }

const ImageFormat* find_image_format(std::string_view name) {
  for (const ImageFormat& format : format_rows) {
    if (name == format.name) return &format;
  }
  return nullptr;
}

void require_addresses(const ImageView& image, std::int64_t highest, std::string_view format, Diagnostics& diag) {
  // The compact build's addresses end at $FFFF.
  if (edition::sixteen_bit_addresses) highest = std::min<std::int64_t>(highest, 0xFFFF);
  std::int64_t last = image.origin + static_cast<std::int64_t>(image.bytes.size()) - 1;
  if (image.origin >= 0 && last <= highest) return;
  diag.fatal("Image addresses " + dollar_hex(image.origin) + " to " + dollar_hex(std::max(last, image.origin)) +
             " do not fit the " + std::string(format) + " format (0 to " + dollar_hex(highest) + ")");
}

ImageWords image_words(const ImageView& image, std::string_view format, Diagnostics& diag) {
  ImageWords result;
  std::size_t width = image.word_bytes == 2 ? 2 : 1;
  if (width == 2 && image.origin % 2 != 0) {
    diag.fatal("Origin " + dollar_hex(image.origin) + " is not the address of a 16-bit word (" +
               std::string(format) + " with --word-bytes 2)");
  }
  result.first_address = image.origin / static_cast<std::int64_t>(width);
  std::span<const std::uint8_t> bytes = image.bytes;
  result.words.reserve((bytes.size() + width - 1) / width);
  for (std::size_t i = 0; i < bytes.size(); i += width) {
    if (width == 1) {
      result.words.push_back(bytes[i]);
      continue;
    }
    std::uint16_t first = bytes[i];
    std::uint16_t second = i + 1 < bytes.size() ? bytes[i + 1] : 0;  // the fill byte of an odd length
    result.words.push_back(image.big_endian ? static_cast<std::uint16_t>(first << 8 | second)
                                            : static_cast<std::uint16_t>(second << 8 | first));
  }
  return result;
}

}  // namespace tolvar
