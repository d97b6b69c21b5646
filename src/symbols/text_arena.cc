#include "symbols/text_arena.h"

#include <new>

namespace tolvar {

void TextArena::start_block(std::size_t size) {
  if (blocks_.size() >= (std::uint64_t{1} << 32) / block_chars) throw std::bad_alloc();
  // 256, 512, 1024, 2048, then 4096 characters; more than `size`, which
  // is less than block_chars.
  std::size_t chars = blocks_.size() < 4 ? first_block_chars << blocks_.size() : block_chars;
  while (chars <= size) chars *= 2;
  // Left uninitialised: a page is touched only when texts reach it.
  blocks_.push_back(std::unique_ptr<char[]>(new char[chars]));
  next_ = blocks_.back().get();
  next_place_ = static_cast<std::uint32_t>((blocks_.size() - 1) * block_chars);
  room_ = chars;
}

void TextArena::clear() {
  blocks_.clear();
  next_ = nullptr;
  next_place_ = 0;
  room_ = 0;
}

}  // namespace tolvar
