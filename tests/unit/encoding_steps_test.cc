// The steps a template is read into, against the template rule read
// character by character: random templates over the characters that take
// part (hex digits of both cases, the markers, the skip marker, spaces and
// other characters, a hex digit last with no partner), with and without
// the extended alphabet, seeded so that every run tries the same cases.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/literals.h"
#include "table/encoding_steps.h"

namespace tolvar {
namespace {

// A field or a skipped operand as its marker, a fixed byte as its value.
struct Token {
  bool byte;
  int value;
  bool operator==(const Token&) const = default;
};

// The rule itself: a hex digit takes itself and the next character as a
// pair, "#$%^" take an operand, "~", "+", ">", "<" and "&" too when extended, all else is
// skipped.
std::vector<Token> plain_reading(std::string_view encoding, bool extended) {
  std::vector<Token> tokens;
  for (std::size_t k = 0; k < encoding.size(); ++k) {
    char c = encoding[k];
    if (std::string_view("#$%^").find(c) != std::string_view::npos || ((c == '~' || c == '+' || c == '>' || c == '<' || c == '&') && extended)) {
      tokens.push_back({false, c});
    } else if (digit_value(c) >= 0) {
      tokens.push_back({true, hex_pair_value(encoding.substr(k, 2)) & 0xFF});
      ++k;
    }
  }
  return tokens;
}

std::vector<Token> replayed(const EncodingSteps& steps) {
  std::vector<Token> tokens;
  for (std::size_t k = 0; k < steps.step_count; ++k) {
    const EncodingStep& step = steps.steps[k];
    if (step.kind == EncodingStep::Kind::fixed) {
      for (std::size_t b = 0; b < step.count; ++b) tokens.push_back({true, steps.bytes[step.first + b]});
    } else {
      EXPECT_EQ(step.kind == EncodingStep::Kind::skip, step.marker == '~');
      tokens.push_back({false, step.marker});
    }
  }
  return tokens;
}

TEST(EncodingSteps, ReadTheTemplateAsTheRuleDoes) {
  std::mt19937 random(20261223);
  constexpr std::string_view alphabet = "0123456789ABCDEFabcdef#$%^~+><& G.\x80";
  for (int round = 0; round < 20000; ++round) {
    std::string encoding;
    std::size_t length = random() % 16;  // an entry keeps at most 15 characters
    for (std::size_t k = 0; k < length; ++k) encoding += alphabet[random() % alphabet.size()];
    bool extended = round % 2 == 1;
    EncodingSteps steps = compile_encoding(encoding, extended);
    ASSERT_EQ(replayed(steps), plain_reading(encoding, extended)) << "template \"" << encoding << "\"";
    // Neighbouring fixed bytes share one step.
    for (std::size_t k = 1; k < steps.step_count; ++k) {
      EXPECT_FALSE(steps.steps[k].kind == EncodingStep::Kind::fixed &&
                   steps.steps[k - 1].kind == EncodingStep::Kind::fixed)
          << "template \"" << encoding << "\"";
    }
  }
}

TEST(EncodingSteps, TheLongestTemplates) {
  // Eight pairs, the last of one character, and fifteen markers.
  EncodingSteps bytes = compile_encoding("112233445566778", false);
  ASSERT_EQ(bytes.step_count, 1u);
  EXPECT_EQ(bytes.steps[0].count, 8u);
  EXPECT_EQ(bytes.bytes[7], 8);
  EXPECT_EQ(compile_encoding("#$%^~#$%^~#$%^~", true).step_count, 15u);
  EXPECT_EQ(compile_encoding("#$%^~#$%^~#$%^~", false).step_count, 12u);
}

}  // namespace
}  // namespace tolvar
