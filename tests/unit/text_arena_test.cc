// The text arena against plain strings: every text comes back as it was
// added, whatever its length and wherever a block ends, and a text
// stays where it is while more are added.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "symbols/text_arena.h"

namespace tolvar::test {
namespace {

struct Kept {
  std::string text;
  std::string_view copy;
};

TEST(TextArenaTest, EveryTextComesBackAcrossManyBlocks) {
  std::mt19937 random(18);
  std::uniform_int_distribution<int> length(0, 90);
  std::uniform_int_distribution<int> byte(0, 255);
  TextArena arena;
  std::vector<Kept> kept;
  for (int k = 0; k < 20000; ++k) {
    // Every length up to 90 in turn at first, then random ones.
    std::size_t size = k < 91 ? static_cast<std::size_t>(k) : static_cast<std::size_t>(length(random));
    std::string text(size, '\0');
    for (char& c : text) c = static_cast<char>(byte(random));
    // Bytes around the text in its source must not leak in.
    std::string around = "<" + text + ">";
    kept.push_back({text, arena.keep(std::string_view(around).substr(1, size))});
  }
  for (const Kept& k : kept) ASSERT_EQ(k.copy, k.text);
}

TEST(TextArenaTest, ATextThatFillsABlockAndAfterAClearStartsAgain) {
  TextArena arena;
  // The longest text a block takes, while the first blocks are still small.
  std::string full(TextArena::block_chars - 1, 'x');
  std::string_view first = arena.keep("ab");
  std::string_view whole = arena.keep(full);
  std::string_view empty = arena.keep("");
  std::string_view after = arena.keep("cd");
  EXPECT_EQ(first, "ab");
  EXPECT_EQ(whole, full);
  EXPECT_EQ(empty, "");
  EXPECT_EQ(after, "cd");
  arena.clear();
  EXPECT_EQ(arena.keep("ef"), "ef");
}

// A kept text compares as the text it was made from: texts of every length
// up to 90, equal or apart in one byte anywhere, or in length.
TEST(TextArenaTest, KeptTextsCompareAsTheirStrings) {
  TextArena arena;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 20000; ++round) {
    std::size_t size = static_cast<std::size_t>(round % 91);
    std::string a(size, '\0');
    for (char& c : a) c = static_cast<char>(byte(random));
    std::string b = a;
    switch (round / 91 % 3) {
      case 0:
        break;
      case 1:
        if (size > 0) b[static_cast<std::size_t>(byte(random)) % size] ^= static_cast<char>(1 + byte(random) % 255);
        break;
      default:
        b.push_back(a.empty() ? 'x' : a.back());
        break;
    }
    std::string_view kept_a = arena.keep(a), kept_b = arena.keep(b);
    ASSERT_EQ(kept_a, a) << "size " << size << ", round " << round;
    ASSERT_EQ(kept_a == kept_b, a == b) << "size " << size << ", round " << round;
  }
}

}  // namespace
}  // namespace tolvar::test
