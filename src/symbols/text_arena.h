// Short texts kept for the whole run (label names, fix-up operands), packed
// one after another in blocks that never move: a text stays where it was
// added and costs no allocation of its own and nothing but its bytes. The
// first block holds 256 characters, each next one twice as many up to
// 4 KiB: a small program stays small.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace tolvar {

class TextArena {
 public:
  static constexpr std::size_t block_chars = 4096;

  // Copies `text` (fewer than block_chars characters) and returns the copy;
  // throws std::bad_alloc when memory runs out.
  std::string_view keep(std::string_view text) {
    // Room for one more character than the text, so that the first text,
    // even an empty one, starts the first block.
    if (room_ <= text.size()) start_block(text.size());
    char* copy = next_;
    if (!text.empty()) std::memcpy(copy, text.data(), text.size());
    next_ += text.size();
    room_ -= text.size();
    return {copy, text.size()};
  }
  void clear();

 private:
  static constexpr std::size_t first_block_chars = 256;
  // A block with room for more than `size` characters; a text never
  // straddles two blocks, the rest of the last one stays unused.
  void start_block(std::size_t size);

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;            // where the next text goes
  std::size_t room_ = 0;            // characters left in the last block
};

}  // namespace tolvar
