// The formats the code image is written in. Each is one function from the
// finished image (its bytes, the address of its first byte, the byte order
// and the memory word width) to the text or bytes of a file, in a file of
// its own; the table here names them for --format.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

class Diagnostics;

struct ImageView {
  std::span<const std::uint8_t> bytes;
  std::int64_t origin = 0;  // the address of bytes[0]: the origin at the end of the pass
  bool big_endian = false;  // the order of the two bytes of a 16-bit word
  int word_bytes = 1;       // 1 or 2: the width of a memory word (memh, mif, logisim)
  bool spaces = true;       // the hex text's spaces and line breaks
  std::string name;         // the C array's name
};

// Appends the image in one format to `out`; an image the format cannot
// express ends the run through `diag`.
using ImageWriter = void (*)(const ImageView& image, std::string& out, Diagnostics& diag);

struct ImageFormat {
  const char* name;
  ImageWriter write;
  bool binary;  // raw bytes, not text
  bool words;   // honours --word-bytes
};

std::span<const ImageFormat> image_formats();
const ImageFormat* find_image_format(std::string_view name);

void write_hex_text(const ImageView& image, std::string& out, Diagnostics& diag);
void write_binary(const ImageView& image, std::string& out, Diagnostics& diag);
void write_intel_hex(const ImageView& image, std::string& out, Diagnostics& diag);
void write_motorola_srec(const ImageView& image, std::string& out, Diagnostics& diag);
void write_verilog_memh(const ImageView& image, std::string& out, Diagnostics& diag);
void write_altera_mif(const ImageView& image, std::string& out, Diagnostics& diag);
void write_logisim(const ImageView& image, std::string& out, Diagnostics& diag);
void write_c_array(const ImageView& image, std::string& out, Diagnostics& diag);

// Shared by the formats: ends the run unless the image's addresses (from
// the origin to its last byte) lie in 0..`highest`.
void require_addresses(const ImageView& image, std::int64_t highest, std::string_view format, Diagnostics& diag);

// The image as memory words of `word_bytes` bytes, from the word at
// origin / word_bytes; an odd image length in 16-bit words is padded with
// one 00 byte. Ends the run when a 16-bit word memory gets an odd origin.
struct ImageWords {
  std::int64_t first_address = 0;  // in words
  std::vector<std::uint16_t> words;
};
ImageWords image_words(const ImageView& image, std::string_view format, Diagnostics& diag);

}  // namespace tolvar
