/*
 * Parses one address, taking the base from its prefix and refusing whatever does not fit 16 bits.
 */
#include "disassembly/address_text.h"

namespace tolvar {

std::optional<std::int32_t> address_value(std::string_view digits) {
  int base = 10;
  if (digits.starts_with('$')) {
    base = 16;
    digits.remove_prefix(1);
  } else if (digits.starts_with("0x") || digits.starts_with("0X")) {
    base = 16;
    digits.remove_prefix(2);
  }
  // A prefix alone is refused. Leading zeros count towards the eight digits, which keep value far
  // from overflowing.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::int64_t value = 0;
  for (char c : digits) {
    // 99 exceeds both bases, so other characters fail below.
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99;
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
  }
  if (value > 0xFFFF) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace tolvar
