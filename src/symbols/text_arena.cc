#include "symbols/text_arena.h"

#include <new>

namespace tolvar {

void TextArena::start_block() {
  if (blocks_.size() >= (std::uint64_t{1} << 32) / block_chars) throw std::bad_alloc();
  // Left uninitialised: a page is touched only when texts reach it.
  blocks_.push_back(std::unique_ptr<char[]>(new char[block_chars]));
  used_ = 0;
}

void TextArena::clear() {
  blocks_.clear();
  used_ = block_chars;
}

}  // namespace tolvar
