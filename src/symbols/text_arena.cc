#include "symbols/text_arena.h"

namespace tolvar {

void TextArena::start_block(std::size_t size) {
  // 256, 512, 1024, 2048, then 4096 characters; more than `size`, which
  // is less than block_chars.
  std::size_t chars = blocks_.size() < 4 ? first_block_chars << blocks_.size() : block_chars;
  while (chars <= size) chars *= 2;
  // Left uninitialised: a page is touched only when texts reach it.
  blocks_.push_back(std::unique_ptr<char[]>(new char[chars]));
  next_ = blocks_.back().get();
  room_ = chars;
}

void TextArena::clear() {
  blocks_.clear();
  next_ = nullptr;
  room_ = 0;
}

}  // namespace tolvar
