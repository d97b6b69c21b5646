// The code image: 60000 bytes, all 0 at the start of a run. A run can print
// at most 59999 of them; no byte is ever stored outside the 60000.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tolvar {

class Diagnostics;

class CodeImage {
 public:
  static constexpr std::int32_t capacity = 60000;
  static constexpr std::int32_t max_position = 59999;  // the longest printable image

  // Ends the run unless the `width` bytes from `position` lie in the image:
  // "Program too large for memory" past the end, "Position before start of
  // memory" below offset 0.
  void require_field(Diagnostics& diag, std::int64_t position, int width) const {
    if (position < 0 || position + width > capacity) fail_field(diag, position);
  }

  void store(Diagnostics& diag, std::int64_t position, std::uint8_t byte) {
    require_field(diag, position, 1);
    bytes_[static_cast<std::size_t>(position)] = byte;
  }
  // Unchecked: the caller has checked the field (all `count` bytes of it)
  // with require_field.
  void poke(std::int32_t position, std::uint8_t byte) { bytes_[static_cast<std::size_t>(position)] = byte; }
  std::uint8_t at(std::int32_t position) const { return bytes_[static_cast<std::size_t>(position)]; }
  // All 60000 bytes, for reading a stretch at a time.
  std::span<const std::uint8_t> all() const { return bytes_; }

  std::int32_t length = 0;  // set at the end of the pass
  std::span<const std::uint8_t> printed() const {
    return std::span<const std::uint8_t>(bytes_).first(static_cast<std::size_t>(length));
  }

 private:
  // The error of a field that require_field finds outside the image.
  [[noreturn]] static void fail_field(Diagnostics& diag, std::int64_t position);
  std::vector<std::uint8_t> bytes_ = std::vector<std::uint8_t>(capacity);
};

// Fails the run unless `position` is a valid position after a line
// (0..59999).
[[noreturn]] void fail_position(Diagnostics& diag, std::int64_t position);
inline void require_position(Diagnostics& diag, std::int64_t position) {
  if (position < 0 || position > CodeImage::max_position) fail_position(diag, position);
}

}  // namespace tolvar
