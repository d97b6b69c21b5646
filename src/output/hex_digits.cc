#include "output/hex_digits.h"

namespace tolvar {

void append_hex(std::string& out, std::uint64_t value, int digits, bool lower) {
  const char* alphabet = lower ? "0123456789abcdef" : "0123456789ABCDEF";
  std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(digits));
  char* next = out.data() + start;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) *next++ = alphabet[(value >> shift) & 0xF];
}

std::string dollar_hex(std::int64_t value) {
  std::string text = value < 0 ? "-$" : "$";
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  append_hex(text, magnitude, magnitude <= 0xFFFF ? 4 : 8);
  return text;
}

}  // namespace tolvar
