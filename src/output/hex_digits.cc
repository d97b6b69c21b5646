#include "output/hex_digits.h"

#include <algorithm>

namespace tolvar {

void append_hex(std::string& out, std::uint64_t value, int digits, bool lower) {
  const char* alphabet = lower ? "0123456789abcdef" : "0123456789ABCDEF";
  // Written into a buffer of its own first: growing the string by a resize
  // would fill the new room before it is written.
  char text[16];
  auto count = static_cast<std::size_t>(std::clamp(digits, 0, 16));
  for (std::size_t k = 0; k < count; ++k) text[k] = alphabet[(value >> (4 * (count - 1 - k))) & 0xF];
  out.append(text, count);
}

std::string dollar_hex(std::int64_t value) {
  std::string text = value < 0 ? "-$" : "$";
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  append_hex(text, magnitude, magnitude <= 0xFFFF ? 4 : 8);
  return text;
}

}  // namespace tolvar
