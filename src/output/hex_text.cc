// The image as hexadecimal text: with spaces on, a line break before every
// 16 bytes, each byte as two upper-case digits and a space, and a final
// line break (also for an empty image); with spaces off, two digits a byte
// and nothing else.
#include <array>
#include <cstring>

#include "base/diagnostics.h"
#include "output/hex_digits.h"
#include "output/image_formats.h"

namespace tolvar {
namespace {

// The text is made in a small buffer and appended to the output a piece at
// a time: the output's memory is reserved once and written once, never
// cleared first. Standard output that drains as it grows goes out in
// pieces instead.
class HexPieces {
 public:
  HexPieces(std::string& out, Diagnostics& diag) : out_(out), diag_(diag) {}
  ~HexPieces() { flush(); }
  HexPieces(const HexPieces&) = delete;
  HexPieces& operator=(const HexPieces&) = delete;

  // Room for `count` more characters; returns where they go.
  char* room(std::size_t count) {
    if (used_ + count > piece_.size()) flush();
    return piece_.data() + used_;
  }
  void advance(std::size_t count) { used_ += count; }

 private:
  void flush() {
    out_.append(piece_.data(), used_);
    used_ = 0;
    if (diag_.drains(out_)) diag_.drain_out();
  }
  std::string& out_;
  Diagnostics& diag_;
  std::array<char, 4096> piece_;
  std::size_t used_ = 0;
};

}  // namespace

void write_hex_text(const ImageView& image, std::string& out, Diagnostics& diag) {
  std::span<const std::uint8_t> bytes = image.bytes;
  bool spaces = image.spaces;
  // "\n" before every 16 bytes, "XX " per byte, a final "\n".
  std::size_t lines = (bytes.size() + 15) / 16;
  if (!diag.drains(out)) out.reserve(out.size() + (spaces ? bytes.size() * 3 + lines + 1 : bytes.size() * 2));
  HexPieces pieces(out, diag);
  if (!spaces) {
    // Sixteen bytes at a time, as the lines below.
    for (std::size_t first = 0; first < bytes.size(); first += 16) {
      std::size_t count = std::min<std::size_t>(16, bytes.size() - first);
      char* next = pieces.room(2 * count);
      for (std::size_t k = 0; k < count; ++k) std::memcpy(next + 2 * k, hex_pairs[bytes[first + k]].data(), 2);
      pieces.advance(2 * count);
    }
    return;
  }
  // A line at a time: its line break and up to 16 bytes.
  for (std::size_t first = 0; first < bytes.size(); first += 16) {
    std::size_t count = std::min<std::size_t>(16, bytes.size() - first);
    char* next = pieces.room(1 + 3 * count);
    *next++ = '\n';
    for (std::size_t k = 0; k < count; ++k) {
      std::memcpy(next, hex_pairs[bytes[first + k]].data(), 2);
      next[2] = ' ';
      next += 3;
    }
    pieces.advance(1 + 3 * count);
  }
  *pieces.room(1) = '\n';
  pieces.advance(1);
}

}  // namespace tolvar
