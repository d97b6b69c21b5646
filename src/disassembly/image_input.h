// The image a disassembly reads: raw bytes, Intel HEX or S-records, laid
// out as one stretch of memory from the lowest address written to the
// highest, with the gaps between records marked. The stretch must fit the
// code image that assembling it again fills, and lie below $10000.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

class Diagnostics;

enum class ImageInputFormat { binary, intel_hex, srec };

// "bin", "ihex" or "srec"; nothing for another name.
std::optional<ImageInputFormat> image_input_format_named(std::string_view name);

// A record file is recognised by its first byte (":" or "S" and a digit)
// and by holding nothing but record characters; anything else is binary.
ImageInputFormat recognised_format(std::string_view bytes);

struct ImageBytes {
  std::int32_t start = 0;           // the address of bytes[0]
  std::vector<std::uint8_t> bytes;  // from the first byte written to the last
  std::vector<bool> present;        // false in the gaps between records
};

// A byte written at an address of a record file.
struct PlacedByte {
  std::uint32_t address;
  std::uint8_t value;
  std::uint32_t line;  // the record's line
};

// The whole image. `origin` places a binary image; record files carry
// their addresses. Ends the run with a message naming the file (and the
// line, for a record) when the bytes cannot be an image.
ImageBytes read_image(Diagnostics& diag, std::string_view bytes, ImageInputFormat format, std::int32_t origin,
                      const std::string& file_name);

// Lays the bytes out by address; two bytes for one address and a stretch
// that does not fit end the run.
ImageBytes lay_out(Diagnostics& diag, std::vector<PlacedByte> placed, const std::string& file_name);

// The highest address and the most bytes an image may have.
inline constexpr std::uint32_t image_address_limit = 0x10000;
inline constexpr std::size_t image_byte_limit = 59999;

}  // namespace tolvar
