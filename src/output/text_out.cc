#include "output/text_out.h"

#include <cstring>

#include "base/streams.h"
#include "output/hex_digits.h"

namespace tolvar {

TextOut::TextOut(OutputFile& file) : file_(file), chars_(new char[capacity]) {}

TextOut::~TextOut() = default;

void TextOut::append(std::string_view piece) {
  while (!piece.empty()) {
    if (size_ == capacity) flush();
    std::size_t count = std::min(piece.size(), capacity - size_);
    std::memcpy(chars_.get() + size_, piece.data(), count);
    size_ += count;
    piece.remove_prefix(count);
  }
}

void TextOut::flush() {
  if (size_ != 0) written_ = file_.write(std::string_view(chars_.get(), size_)) && written_;
  size_ = 0;
}

bool TextOut::finish() {
  flush();
  return written_;
}

void InPlaceText::hex(std::uint64_t value, std::size_t digits) {
  // Two digits at a time from the right, then an odd one.
  std::size_t k = digits;
  for (; k >= 2; k -= 2, value >>= 8) std::memcpy(at_ + k - 2, hex_pairs[value & 0xFF].data(), 2);
  if (k == 1) at_[0] = hex_pairs[value & 0xF][1];
  at_ += digits;
}

}  // namespace tolvar
