// Numbers as the output files write them: fixed-width hex digits, and the
// "$"-hex of addresses and label values.
#pragma once

#include <cstdint>
#include <string>

#include "edition.h"

namespace tolvar {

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

}  // namespace tolvar
