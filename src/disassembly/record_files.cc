/*
 * Reads Intel HEX and S-record text into a list of bytes, each with its address and the line it
 * came from. Both readers go through for_each_line, turn a line's digits into bytes with
 * hex_pairs, and check the length before the checksum and the checksum before any data is placed.
 * The bytes are listed in file order, neither sorted nor checked for repeated addresses. A bad
 * record ends the run through fail_record or fail_checksum.
 */
#include "disassembly/record_files.h"

#include <cstdint>
#include <optional>

#include "base/diagnostics.h"

namespace tolvar {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes of a record's hex pairs; nothing when a character is not a hex
// digit or a digit is left over.
std::optional<std::vector<std::uint8_t>> hex_pairs(std::string_view text) {
  // An even length is also what lets the loop read the digit at k + 1. Empty text gives an empty
  // list, not a failure, so the callers check the size themselves.
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t k = 0; k < text.size(); k += 2) {
    int high = hex_digit(text[k]);
    int low = hex_digit(text[k + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

std::uint32_t byte_sum(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t sum = 0;
  for (std::uint8_t byte : bytes) sum += byte;
  return sum;
}

// The lines of a record file, without their line ends; blank lines are
// passed over.
template <typename ReadLine>
void for_each_line(std::string_view text, ReadLine read_line) {
  // Blank lines are counted though they are not passed on, so messages name the line's true place
  // in the file.
  std::uint32_t number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (!line.empty()) read_line(line, number);
  }
}

std::string on_line(std::uint32_t line, const std::string& file_name) {
  return " on line " + std::to_string(line) + " of " + file_name;
}

[[noreturn]] void fail_record(Diagnostics& diag, std::string_view kind, std::uint32_t line, const std::string& file) {
  diag.fatal("Bad " + std::string(kind) + on_line(line, file));
}

[[noreturn]] void fail_checksum(Diagnostics& diag, std::uint32_t line, const std::string& file) {
  diag.fatal("Bad checksum" + on_line(line, file));
}

// The caller must have checked that `count` bytes are there, and `count` may be 4 at most for the
// value to fit: 12 34 gives $1234.
std::uint32_t big_endian_value(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < count; ++k) value = value << 8 | bytes[from + k];
  return value;
}

// The address comes in 64 bits so that a sum past $FFFFFFFF is seen here; cut to 32 bits,
// $100000000 would turn into address 0.
void place(std::vector<PlacedByte>& placed, std::uint64_t address, std::uint8_t value, std::uint32_t line) {
  // Addresses past 32 bits stay past the limit, which lay_out refuses.
  auto kept = static_cast<std::uint32_t>(address > 0xFFFFFFFFu ? 0xFFFFFFFFu : address);
  placed.push_back(PlacedByte{kept, value, line});
}

}  // namespace

std::vector<PlacedByte> read_intel_hex(Diagnostics& diag, std::string_view text, const std::string& file_name) {
  constexpr std::string_view kind = "Intel HEX record";
  std::vector<PlacedByte> placed;
  // Stays in force for all data records until the next 02 or 04 record, which replaces it and does
  // not add to it.
  std::uint64_t base = 0;
  bool ended = false;
  for_each_line(text, [&](std::string_view line, std::uint32_t number) {
    if (ended || line.front() != ':') fail_record(diag, kind, number, file_name);
    std::optional<std::vector<std::uint8_t>> bytes = hex_pairs(line.substr(1));
    // The five bytes beside the data are the count, two of address, the type and the checksum.
    // ":02001000AABB89" holds 7 bytes, which is 2 + 5, and places AA at $0010 and BB at $0011.
    if (!bytes || bytes->size() < 5 || bytes->size() != std::size_t{(*bytes)[0]} + 5) {
      fail_record(diag, kind, number, file_name);
    }
    // The checksum byte brings the sum to a multiple of 256: in the record above, 02 + 10 + AA +
    // BB + 89 is $200.
    if ((byte_sum(*bytes) & 0xFFu) != 0) fail_checksum(diag, number, file_name);
    const std::vector<std::uint8_t>& record = *bytes;
    std::size_t count = record[0];
    std::uint32_t offset = big_endian_value(record, 1, 2);
    switch (record[3]) {
      case 0x00:
        for (std::size_t k = 0; k < count; ++k) place(placed, base + offset + k, record[4 + k], number);
        return;
      case 0x01:
        ended = true;
        return;
      case 0x02:
        if (count != 2) fail_record(diag, kind, number, file_name);
        // A segment, counted in 16-byte steps: $1000 gives a base of $10000. The 04 record below
        // holds the upper 16 bits instead, so there $0001 gives the same base.
        base = std::uint64_t{big_endian_value(record, 4, 2)} << 4;
        return;
      case 0x04:
        if (count != 2) fail_record(diag, kind, number, file_name);
        base = std::uint64_t{big_endian_value(record, 4, 2)} << 16;
        return;
      case 0x03:
      case 0x05:
        return;
      default:
        fail_record(diag, kind, number, file_name);
    }
  });
  return placed;
}

std::vector<PlacedByte> read_srec(Diagnostics& diag, std::string_view text, const std::string& file_name) {
  constexpr std::string_view kind = "S-record";
  std::vector<PlacedByte> placed;
  for_each_line(text, [&](std::string_view line, std::uint32_t number) {
    if (line.size() < 2 || line[0] != 'S' || line[1] < '0' || line[1] > '9' || line[1] == '4') {
      fail_record(diag, kind, number, file_name);
    }
    std::optional<std::vector<std::uint8_t>> bytes = hex_pairs(line.substr(2));
    // The count covers address, data and checksum but not itself. "S1050010AABB85" has a count of
    // 5 and 6 bytes in all.
    if (!bytes || bytes->size() < 2 || bytes->size() != std::size_t{(*bytes)[0]} + 1) {
      fail_record(diag, kind, number, file_name);
    }
    // Here the low byte of the sum must be $FF, not 0 as in Intel HEX: 05 + 10 + AA + BB + 85 is
    // $1FF.
    if ((byte_sum(*bytes) & 0xFFu) != 0xFFu) fail_checksum(diag, number, file_name);
    const std::vector<std::uint8_t>& record = *bytes;
    char type = line[1];
    std::size_t address_bytes = type == '2' || type == '8' ? 3 : type == '3' || type == '7' ? 4 : 2;
    // The count byte, the address and the checksum must all be there. Without this check a short
    // record would have its checksum, or bytes past its end, read as address.
    if (record.size() < 2 + address_bytes) fail_record(diag, kind, number, file_name);
    if (type != '1' && type != '2' && type != '3') return;
    std::uint32_t address = big_endian_value(record, 1, address_bytes);
    std::size_t data_end = record.size() - 1;
    // Data starts behind the count and the address and stops before the checksum. In an S1 record
    // the first data byte is at k = 3, which the offset below turns into 0.
    for (std::size_t k = 1 + address_bytes; k < data_end; ++k) {
      place(placed, std::uint64_t{address} + (k - 1 - address_bytes), record[k], number);
    }
  });
  return placed;
}

}  // namespace tolvar
