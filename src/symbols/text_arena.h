// Short texts kept for the whole run (label names, fix-up operands), packed
// one after another in blocks that never move: a text stays where it was
// added, costs no allocation of its own and nothing but its bytes, and is
// known by a 32-bit place (the block's number times 4 KiB, plus where it
// stands in the block). The first block holds 256 characters, each next
// one twice as many up to 4 KiB: a small program stays small.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace tolvar {

// Texts of a few words (names, operands) are copied and compared a word at
// a time, the last word overlapping the one before, instead of by a call
// to memcpy or memcmp. Only the `size` bytes are read and written.
inline void copy_short_text(char* to, const char* from, std::size_t size) {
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

template <std::size_t bytes>
std::uint64_t text_word(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, bytes);
  return word;
}

inline bool same_short_text(std::string_view a, std::string_view b) {
  std::size_t size = a.size();
  if (size != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  if (size >= 8) {
    for (std::size_t k = 0; k + 8 < size; k += 8) {
      if (text_word<8>(p + k) != text_word<8>(q + k)) return false;
    }
    return text_word<8>(p + size - 8) == text_word<8>(q + size - 8);
  }
  if (size >= 4) return text_word<4>(p) == text_word<4>(q) && text_word<4>(p + size - 4) == text_word<4>(q + size - 4);
  return size == 0 || (p[0] == q[0] && p[size / 2] == q[size / 2] && p[size - 1] == q[size - 1]);
}

class TextArena {
 public:
  static constexpr std::size_t block_chars = 4096;

  // Copies `text` (fewer than block_chars characters) and returns its place;
  // throws std::bad_alloc when memory or places run out.
  std::uint32_t add(std::string_view text) {
    keep(text);
    return next_place_ - static_cast<std::uint32_t>(text.size());
  }
  // The same, returning the copy.
  std::string_view keep(std::string_view text) {
    // Room for one more character than the text, so that the first text,
    // even an empty one, starts the first block.
    if (room_ <= text.size()) start_block(text.size());
    char* copy = next_;
    copy_short_text(copy, text.data(), text.size());
    next_ += text.size();
    next_place_ += static_cast<std::uint32_t>(text.size());
    room_ -= text.size();
    return {copy, text.size()};
  }
  // The same, with the count of characters (at most 255) in a byte before
  // them; returns where the count is.
  const char* keep_counted(std::string_view text) {
    if (room_ <= text.size() + 1) start_block(text.size() + 1);
    *next_ = static_cast<char>(text.size());
    ++next_;
    ++next_place_;
    --room_;
    return keep(text).data() - 1;
  }
  const char* at(std::uint32_t place) const { return blocks_[place / block_chars].get() + place % block_chars; }
  std::string_view text(std::uint32_t place, std::size_t size) const { return {at(place), size}; }
  void clear();

 private:
  static constexpr std::size_t first_block_chars = 256;
  // A block with room for more than `size` characters; a text never
  // straddles two blocks, the rest of the last one stays unused.
  void start_block(std::size_t size);

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;            // where the next text goes
  std::uint32_t next_place_ = 0;    // its place
  std::size_t room_ = 0;            // characters left in the last block
};

}  // namespace tolvar
