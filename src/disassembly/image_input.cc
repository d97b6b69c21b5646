/*
 * Turns the bytes of an input file into one ImageBytes. Record files are first parsed into placed
 * bytes, which lay_out sorts, checks and spreads over a filled stretch; a binary file is copied as
 * it is, with every byte present. The limits are tested before the image is filled.
 */
#include "disassembly/image_input.h"

#include <algorithm>

#include "base/diagnostics.h"
#include "disassembly/record_files.h"
#include "output/hex_digits.h"

namespace tolvar {
namespace {

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Every byte is a hex digit, a line end, a space or `lead`.
bool only_record_chars(std::string_view bytes, char lead) {
  return std::all_of(bytes.begin(), bytes.end(), [lead](char c) {
    return is_hex_digit(c) || c == lead || c == '\r' || c == '\n' || c == ' ';
  });
}

std::string too_large(std::size_t size) {
  return "Image of " + std::to_string(size) + " bytes is larger than the " + std::to_string(image_byte_limit) +
         " bytes tolvar assembles";
}

}  // namespace

std::optional<ImageInputFormat> image_input_format_named(std::string_view name) {
  if (name == "bin") return ImageInputFormat::binary;
  if (name == "ihex") return ImageInputFormat::intel_hex;
  if (name == "srec") return ImageInputFormat::srec;
  return std::nullopt;
}

ImageInputFormat recognised_format(std::string_view bytes) {
  // The first characters alone do not decide: one byte outside the record characters makes the
  // whole file binary.
  if (bytes.size() >= 2 && bytes[0] == ':' && only_record_chars(bytes, ':')) return ImageInputFormat::intel_hex;
  if (bytes.size() >= 2 && bytes[0] == 'S' && bytes[1] >= '0' && bytes[1] <= '9' && only_record_chars(bytes, 'S')) {
    return ImageInputFormat::srec;
  }
  return ImageInputFormat::binary;
}

ImageBytes lay_out(Diagnostics& diag, std::vector<PlacedByte> placed, const std::string& file_name) {
  ImageBytes image;
  if (placed.empty()) return image;
  // Sorting brings equal addresses side by side for the check below. Being stable, it keeps them
  // in the order they were placed, so the message names the later one's line.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const PlacedByte& x, const PlacedByte& y) { return x.address < y.address; });
  for (std::size_t k = 1; k < placed.size(); ++k) {
    if (placed[k].address == placed[k - 1].address) {
      diag.fatal("Address " + dollar_hex(placed[k].address) + " written twice, on line " +
                 std::to_string(placed[k].line) + " of " + file_name);
    }
  }
  const PlacedByte& last = placed.back();
  // After the sort the last address is the highest, so this test bounds them all, and the start
  // fits its signed type.
  if (last.address >= image_address_limit) {
    diag.fatal("Address " + dollar_hex(last.address) + " past $FFFF on line " + std::to_string(last.line) + " of " +
               file_name);
  }
  // Both ends count: bytes at $0100 and $0103 make a stretch of 4, with two gap bytes that stay 0
  // and not present.
  std::size_t span = std::size_t{last.address} - placed.front().address + 1;
  if (span > image_byte_limit) diag.fatal(too_large(span));
  image.start = static_cast<std::int32_t>(placed.front().address);
  image.bytes.assign(span, 0);
  image.present.assign(span, false);
  for (const PlacedByte& byte : placed) {
    std::size_t at = byte.address - placed.front().address;
    image.bytes[at] = byte.value;
    image.present[at] = true;
  }
  return image;
}

ImageBytes read_image(Diagnostics& diag, std::string_view bytes, ImageInputFormat format, std::int32_t origin,
                      const std::string& file_name) {
  if (format == ImageInputFormat::intel_hex) return lay_out(diag, read_intel_hex(diag, bytes, file_name), file_name);
  if (format == ImageInputFormat::srec) return lay_out(diag, read_srec(diag, bytes, file_name), file_name);
  if (bytes.size() > image_byte_limit) diag.fatal(too_large(bytes.size()));
  // Added in 64 bits so that the sum cannot wrap; a negative origin turns into a huge one and is
  // refused. Reaching the limit exactly is allowed: $FF00 with 256 bytes ends at $10000.
  if (std::uint64_t{static_cast<std::uint32_t>(origin)} + bytes.size() > image_address_limit) {
    diag.fatal("Image of " + std::to_string(bytes.size()) + " bytes from " + dollar_hex(origin) + " reaches past $FFFF");
  }
  ImageBytes image;
  image.start = origin;
  image.bytes.assign(bytes.begin(), bytes.end());
  image.present.assign(bytes.size(), true);
  return image;
}

}  // namespace tolvar
