// The fix-up list against a plain vector of what was recorded: every field
// of every fix-up comes back in recording order, by index and by walking
// it, across many chunks and text blocks, operands cut to their field.
#include <random>
#include <string>
#include <vector>

#include "support/core_fixture.h"

namespace tolvar::test {
namespace {

struct Plain {
  std::string operand;
  std::int32_t position;
  FixupKind kind;
  SourceSpot spot;
};

void expect_same(const Fixup& got, const Plain& want, std::size_t index) {
  ASSERT_EQ(got.operand, want.operand) << index;
  ASSERT_EQ(got.position, want.position) << index;
  ASSERT_EQ(got.kind, want.kind) << index;
  ASSERT_EQ(got.spot.line, want.spot.line) << index;
  ASSERT_EQ(got.spot.file, want.spot.file) << index;
  ASSERT_EQ(got.spot.offset, want.spot.offset) << index;
}

TEST(FixupRecordsTest, EveryFixupComesBackAsRecorded) {
  const std::size_t field = per_edition<std::size_t>(70, 25);
  std::mt19937 random(4);
  std::uniform_int_distribution<int> length(0, 100);
  std::uniform_int_distribution<int> character(0x21, 0x7E);
  std::uniform_int_distribution<std::int32_t> position(0, 59999);
  std::uniform_int_distribution<std::uint32_t> number(0, 0xFFFFFFFFu);
  FixupList fixups;
  std::vector<Plain> plain;
  for (int k = 0; k < 6000; ++k) {
    std::string operand(static_cast<std::size_t>(k < 101 ? k : length(random)), '\0');
    for (char& c : operand) c = static_cast<char>(character(random));
    auto kind = static_cast<FixupKind>(number(random) % 4);
    std::uint32_t bits = number(random);
    SourceSpot spot{number(random), static_cast<std::uint16_t>(bits), static_cast<std::uint16_t>(bits >> 16)};
    std::int32_t at = position(random);
    fixups.add_fixup(operand, at, kind, spot);
    plain.push_back({operand.substr(0, field), at, kind, spot});
  }
  const FixupRecords& records = fixups.records();
  ASSERT_EQ(records.size(), plain.size());
  std::size_t index = 0;
  for (const Fixup& fixup : records) {
    expect_same(fixup, plain[index], index);
    ++index;
  }
  ASSERT_EQ(index, plain.size());
  for (std::size_t k = plain.size(); k-- > 0;) expect_same(records[k], plain[k], k);
  fixups.release_fixups();
  EXPECT_TRUE(fixups.records().empty());
}

}  // namespace
}  // namespace tolvar::test
