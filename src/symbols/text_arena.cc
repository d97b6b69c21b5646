#include "symbols/text_arena.h"

#include <new>

namespace tolvar {

void TextArena::start_block() {
  if (blocks_.size() >= (std::uint64_t{1} << 32) / block_chars) throw std::bad_alloc();
  // Left uninitialised: a page is touched only when texts reach it.
  blocks_.push_back(std::unique_ptr<char[]>(new char[block_chars]));
  next_ = blocks_.back().get();
  next_place_ = static_cast<std::uint32_t>((blocks_.size() - 1) * block_chars);
  room_ = block_chars;
}

void TextArena::clear() {
  blocks_.clear();
  next_ = nullptr;
  next_place_ = 0;
  room_ = 0;
}

}  // namespace tolvar
