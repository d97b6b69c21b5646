// Short texts kept for the whole run (label names, fix-up operands), packed
// one after another in blocks of 4 KiB that never move: a text stays where
// it was added, costs no allocation of its own and nothing but its bytes,
// and is known by a 32-bit place.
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

  // Copies `text` (at most block_chars characters) and returns its place;
  // throws std::bad_alloc when memory or places run out.
  std::uint32_t add(std::string_view text) {
    // Room for one more character than the text, so that the first text,
    // even an empty one, starts the first block.
    if (block_chars - used_ <= text.size()) start_block();
    char* to = blocks_.back().get() + used_;
    copy_short(to, text.data(), text.size());
    auto place = static_cast<std::uint32_t>((blocks_.size() - 1) * block_chars + used_);
    used_ += text.size();
    return place;
  }
  const char* at(std::uint32_t place) const { return blocks_[place / block_chars].get() + place % block_chars; }
  std::string_view text(std::uint32_t place, std::size_t size) const { return {at(place), size}; }
  void clear();

 private:
  // The texts are short: a few word moves, the last overlapping, instead
  // of a call to memcpy. Reads and writes stay within the `size` bytes.
  static void copy_short(char* to, const char* from, std::size_t size) {
    if (size >= 8) {
      for (std::size_t k = 0; k + 8 < size; k += 8) std::memcpy(to + k, from + k, 8);
      std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + size - 4, from + size - 4, 4);
    } else if (size > 0) {
      to[0] = from[0];
      to[size / 2] = from[size / 2];
      to[size - 1] = from[size - 1];
    }
  }
  // A text never straddles two blocks: the rest of the last one stays
  // unused.
  void start_block();

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = block_chars;  // characters taken in the last block
};

}  // namespace tolvar
