#include "output/text_out.h"

#include <cstring>

#include "base/streams.h"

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

}  // namespace tolvar
