// The 24-bit field of a declared data file ("&"): what it holds of a value
// and the order of its three bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "edition.h"

namespace tolvar {

// What a 24-bit field holds without losing bits: its signed and its
// unsigned readings.
inline constexpr std::int32_t long_field_min = -8388608;
inline constexpr std::int32_t long_field_max = 16777215;

// The value the field holds of `value`, written as `operand`: its low 24
// bits; in an edition of 16-bit values the low 16 bits, with 0xFF above
// them where the operand is written with a minus sign and the value is
// negative (so "-5" is FFFFFB and "$8000" 008000 there too).
inline std::uint32_t long_field_value(std::int32_t value, std::string_view operand) {
  auto bits = static_cast<std::uint32_t>(value);
  if constexpr (edition::long_field_holds_16_bits) {
    bool negative = operand.starts_with('-') && static_cast<std::int16_t>(bits & 0xFFFFu) < 0;
    return (bits & 0xFFFFu) | (negative ? 0xFF0000u : 0u);
  }
  return bits & 0xFFFFFFu;
}

// The field's bytes in placing order: low byte first, or high byte first
// in a big-endian run.
inline std::array<std::uint8_t, 3> long_field_bytes(std::uint32_t bits, bool big_endian) {
  auto low = static_cast<std::uint8_t>(bits);
  auto middle = static_cast<std::uint8_t>(bits >> 8);
  auto high = static_cast<std::uint8_t>(bits >> 16);
  if (big_endian) return {high, middle, low};
  return {low, middle, high};
}

}  // namespace tolvar
