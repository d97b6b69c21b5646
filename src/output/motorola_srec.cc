// Motorola S-records: a header (S0, "tolvar"), data records of up to 16
// bytes with the shortest address the image needs (S1: 16 bits, S2: 24,
// S3: 32), the count of data records (S5, or S6 past 65535) and the start
// record (S9, S8 or S7) holding the address of the first byte.
#include "output/image_formats.h"

#include "output/hex_digits.h"

namespace tolvar {
namespace {

constexpr std::size_t record_bytes = 16;

void append_record(std::string& out, char type, std::uint64_t address, int address_bytes,
                   std::span<const std::uint8_t> data) {
  std::size_t count = static_cast<std::size_t>(address_bytes) + data.size() + 1;
  unsigned sum = static_cast<unsigned>(count);
  out += 'S';
  out += type;
  append_hex(out, count, 2);
  for (int k = address_bytes - 1; k >= 0; --k) {
    unsigned byte = static_cast<unsigned>(address >> (8 * k)) & 0xFF;
    append_hex(out, byte, 2);
    sum += byte;
  }
  for (std::uint8_t byte : data) {
    append_hex(out, byte, 2);
    sum += byte;
  }
  append_hex(out, ~sum & 0xFF, 2);
  out += '\n';
}

}  // namespace

void write_motorola_srec(const ImageView& image, std::string& out, Diagnostics& diag) {
  require_addresses(image, 0xFFFFFFFF, "srec", diag);
  std::span<const std::uint8_t> bytes = image.bytes;
  std::uint64_t start = static_cast<std::uint64_t>(image.origin);
  std::uint64_t last = start + (bytes.empty() ? 0 : bytes.size() - 1);
  int address_bytes = last <= 0xFFFF ? 2 : last <= 0xFFFFFF ? 3 : 4;
  constexpr std::uint8_t header[] = {'t', 'o', 'l', 'v', 'a', 'r'};
  append_record(out, '0', 0, 2, header);
  char data_type = static_cast<char>('0' + address_bytes - 1);
  std::size_t records = 0;
  for (std::size_t offset = 0; offset < bytes.size(); offset += record_bytes, ++records) {
    std::size_t count = std::min(record_bytes, bytes.size() - offset);
    append_record(out, data_type, start + offset, address_bytes, bytes.subspan(offset, count));
  }
  if (records <= 0xFFFF) {
    append_record(out, '5', records, 2, {});
  } else {
    append_record(out, '6', records, 3, {});
  }
  append_record(out, static_cast<char>('0' + 11 - address_bytes), start, address_bytes, {});
}

}  // namespace tolvar
