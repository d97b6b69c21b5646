// Intel HEX: data records of up to 16 bytes (type 00), never across a
// 64 KiB boundary; an extended linear address record (type 04) before the
// first record of each 64 KiB segment above the first; an end record.
// Addresses are 32 bits.
#include "output/image_formats.h"

#include <algorithm>

#include "output/hex_digits.h"

namespace tolvar {
namespace {

constexpr std::size_t record_bytes = 16;

void append_record(std::string& out, std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> data) {
  std::uint8_t sum = static_cast<std::uint8_t>(data.size() + (address >> 8) + (address & 0xFF) + type);
  out += ':';
  append_hex(out, data.size(), 2);
  append_hex(out, address, 4);
  append_hex(out, type, 2);
  for (std::uint8_t byte : data) {
    append_hex(out, byte, 2);
    sum = static_cast<std::uint8_t>(sum + byte);
  }
  append_hex(out, static_cast<std::uint8_t>(0x100 - sum), 2);
  out += '\n';
}

}  // namespace

void write_intel_hex(const ImageView& image, std::string& out, Diagnostics& diag) {
  require_addresses(image, 0xFFFFFFFF, "ihex", diag);
  std::span<const std::uint8_t> bytes = image.bytes;
  std::uint64_t segment = 0;  // the upper 16 address bits in force
  for (std::size_t offset = 0; offset < bytes.size();) {
    std::uint64_t address = static_cast<std::uint64_t>(image.origin) + offset;
    if (address >> 16 != segment) {
      segment = address >> 16;
      const std::uint8_t upper[] = {static_cast<std::uint8_t>(segment >> 8), static_cast<std::uint8_t>(segment)};
      append_record(out, 0x04, 0, upper);
    }
    const auto to_boundary = static_cast<std::size_t>(0x10000 - (address & 0xFFFF));
    std::size_t count = std::min<std::size_t>({record_bytes, bytes.size() - offset, to_boundary});
    append_record(out, 0x00, static_cast<std::uint16_t>(address), bytes.subspan(offset, count));
    offset += count;
  }
  append_record(out, 0x01, 0, {});
}

}  // namespace tolvar
