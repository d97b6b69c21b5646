// The extended dialect's spaces: tabs are white space outside strings, a
// string's text is kept, and the origins that reports use point at the
// character each normalised one came from, by the same rule.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/spaces.h"

namespace tolvar {
namespace {

std::string extended(std::string text) {
  normalize_spaces(text, SpaceRule::extended);
  return text;
}

TEST(ExtendedSpaces, TabsAreSpacesOutsideStrings) {
  EXPECT_EQ(extended("\t LD\t\tA, 5 \t"), "LD A, 5");
  EXPECT_EQ(extended("DB \"a\t  b\",\t1"), "DB \"a\t  b\", 1");
  EXPECT_EQ(extended("DB \"a\\\"  b\"  X"), "DB \"a\\\"  b\" X");
  EXPECT_EQ(extended("DB \"open  \t"), "DB \"open  \t");
  EXPECT_EQ(extended(""), "");
  EXPECT_EQ(extended("\t\t"), "");
}

TEST(ExtendedSpaces, CommentStartsOutsideStrings) {
  EXPECT_EQ(comment_start("DB \"//\" // x", "//", SpaceRule::extended), 8u);
  EXPECT_EQ(comment_start("DB \"\\\"//\"", "//", SpaceRule::extended), std::string::npos);
  EXPECT_EQ(comment_start("DB \"//", "//", SpaceRule::extended), std::string::npos);
  EXPECT_EQ(comment_start("DB \"//\"", "//", SpaceRule::classic), 4u);
  EXPECT_EQ(comment_start("X;", "", SpaceRule::extended), 0u);
}

TEST(ExtendedSpaces, OriginsFollowTheSameRule) {
  std::mt19937 random(7);
  const std::string alphabet = " \t\"\\ab,";
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (std::size_t k = random() % 16; k > 0; --k) text += alphabet[random() % alphabet.size()];
    for (SpaceRule rule : {SpaceRule::classic, SpaceRule::extended}) {
      std::string normal = text;
      normalize_spaces(normal, rule);
      std::vector<std::uint32_t> origins = normalized_origins(text, rule);
      ASSERT_EQ(origins.size(), normal.size() + 1) << testing::PrintToString(text);
      for (std::size_t k = 0; k < normal.size(); ++k) {
        char from = text[origins[k]];
        ASSERT_EQ(normal[k], from == '\t' && rule == SpaceRule::extended && normal[k] == ' ' ? ' ' : from)
            << testing::PrintToString(text);
        if (k > 0) {
          ASSERT_LT(origins[k - 1], origins[k]);
        }
      }
      ASSERT_EQ(origins.back(), text.size());
    }
  }
}

}  // namespace
}  // namespace tolvar
