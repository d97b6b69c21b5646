// Numbers as the output files write them: fixed-width hex digits, and the
// "$"-hex of addresses and label values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "edition.h"

namespace tolvar {

// The two upper-case hex digits of every byte value.
inline constexpr std::array<std::array<char, 2>, 256> hex_pairs = [] {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> pairs{};
  for (std::size_t byte = 0; byte < 256; ++byte) pairs[byte] = {digits[byte >> 4], digits[byte & 0xF]};
  return pairs;
}();

// 4 or 8 upper-case hex digits of the low bits of `value`, written at `at`.
inline void put_hex_digits(char* at, std::uint64_t value, std::size_t digits) {
  if (digits == 8) {
    std::memcpy(at, hex_pairs[(value >> 24) & 0xFF].data(), 2);
    std::memcpy(at + 2, hex_pairs[(value >> 16) & 0xFF].data(), 2);
    at += 4;
  }
  std::memcpy(at, hex_pairs[(value >> 8) & 0xFF].data(), 2);
  std::memcpy(at + 2, hex_pairs[value & 0xFF].data(), 2);
}

// `digits` hex digits of the low bits of `value`, upper case unless told.
void append_hex(std::string& out, std::uint64_t value, int digits, bool lower = false);

// An address as this build writes it: the compact build's are 16 bits.
inline std::int64_t output_address(std::int64_t value) {
  return edition::sixteen_bit_addresses ? (value & 0xFFFF) : value;
}

// "$0100" for 0..$FFFF, "$00012345" above, "-$0010" below 0.
std::string dollar_hex(std::int64_t value);

// How many hex digits an address column needs: 4 when every address lies
// in 0..$FFFF, else 8.
inline int address_digits(std::int64_t low, std::int64_t high) { return low >= 0 && high <= 0xFFFF ? 4 : 8; }

// The same for addresses from low to high before output_address made them
// what this build writes.
inline int written_address_digits(std::int64_t low, std::int64_t high) {
  return edition::sixteen_bit_addresses ? 4 : address_digits(low, high);
}

}  // namespace tolvar
