// The extended dialect's text: what folding keeps as written, where
// character literals open, where comments start, and the quick look that
// tells which lines need folding or local names written in full, checked
// against the plain rule on random lines.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/case_folding.h"
#include "base/quoted_text.h"
#include "base/spaces.h"
#include "source/line_text.h"

namespace tolvar {
namespace {

std::string folded(std::string text) {
  fold_case(text, text.data());
  return text;
}

TEST(CaseFolding, KeepsStringsLiteralsAndNames) {
  EXPECT_EQ(folded("ld a,$ff"), "LD A,$FF");
  EXPECT_EQ(folded("db \"aB\\\"c\",'x','\\n'"), "DB \"aB\\\"c\",'x','\\n'");
  EXPECT_EQ(folded("ex af,af'"), "EX AF,AF'");
  EXPECT_EQ(folded("jr @Loop.in+x"), "JR @Loop.in+X");
  EXPECT_EQ(folded("@.loop: djnz @.loop"), "@.loop: DJNZ @.loop");
  EXPECT_EQ(folded("ld a,\\par+b"), "LD A,\\par+B");
  EXPECT_EQ(folded("db \"open"), "DB \"open");
  EXPECT_EQ(folded("cp '\\x4a'"), "CP '\\x4a'");
}

TEST(CaseFolding, CharacterLiterals) {
  struct Case {
    std::string text;
    std::size_t at;
    std::size_t length;
  };
  const Case cases[] = {
      {"'A'", 0, 3},    {"'\\n'", 0, 4},   {"'\\''", 0, 4}, {"'\\x41'", 0, 6}, {"AF'", 2, 0},
      {"AF''A'", 2, 0}, {",'''", 1, 3},    {"'", 0, 0},     {"'A", 0, 0},      {"'AB'", 0, 0},
      {"1'A'", 1, 0},   {"_'A'", 1, 0},    {"('A')", 1, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(char_literal_length(c.text, c.at), c.length) << c.text;
}

TEST(CaseFolding, SemicolonStartsACommentOutsideQuotes) {
  EXPECT_EQ(extended_comment_start("NOP ; x", "//"), 4u);
  EXPECT_EQ(extended_comment_start("NOP // ;", "//"), 4u);
  EXPECT_EQ(extended_comment_start("DB \";\" ;", "//"), 7u);
  EXPECT_EQ(extended_comment_start("CP ';' ;", "//"), 7u);
  EXPECT_EQ(extended_comment_start("CP '\"' ;\"", "//"), 7u);
  EXPECT_EQ(extended_comment_start("EX AF,AF';'", "//"), 9u);
  EXPECT_EQ(extended_comment_start("DB \"//;", "//"), std::string::npos);
  EXPECT_EQ(comment_start("NOP ; x", "//", SpaceRule::classic), std::string::npos);
}

// Spaces inside a character literal stand as written, as in a string.
TEST(CaseFolding, LiteralKeepsItsSpaces) {
  std::string text = "CP ' '  ;x";
  char out[32];
  EXPECT_EQ(std::string(out, cut_normalize_extended_into(text, "//", out)), "CP ' '");
  text = "CP '\t'";
  normalize_spaces(text, SpaceRule::extended);
  EXPECT_EQ(text, "CP '\t'");
}

TEST(CaseFolding, LineNeedsAgreeWithThePlainRule) {
  std::mt19937 random(25);
  const std::string alphabet = "@.aZ; \x80";
  for (int round = 0; round < 50000; ++round) {
    std::string text;
    for (std::size_t k = random() % 40; k > 0; --k) text += alphabet[random() % alphabet.size()];
    LineNeeds needs = line_needs(text);
    ASSERT_EQ(needs.fold, has_lower_case(text)) << testing::PrintToString(text);
    ASSERT_EQ(needs.local, text.find("@.") != std::string::npos) << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace tolvar
