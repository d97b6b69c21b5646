// Line records are stored mostly as one byte a line; whatever does not
// follow from the line before must come back as it was added.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "source/line_record.h"

namespace tolvar {
namespace {

bool same(const LineRecord& x, const LineRecord& y) {
  return x.line == y.line && x.file == y.file && x.kind == y.kind && x.start == y.start && x.end == y.end &&
         x.origin == y.origin && x.new_origin == y.new_origin;
}

TEST(LineRecords, ReadBackAsAdded) {
  using K = LineKind;
  const std::vector<LineRecord> added = {
      {1, 0, K::blank, 0, 0, 0x100, 0x100},
      {2, 0, K::code, 0, 3, 0x100, 0x100},
      {3, 0, K::org, 3, 3, 0x100, -0x10},         // a new origin, below 0
      {4, 0, K::pad_nop, 3, 40, -0x10, -0x10},    // more bytes than a code holds
      {5, 0, K::build, 40, 14, -0x10, -0x10},     // back
      {6, 0, K::code, 14, 28, -0x10, -0x10},      // 14 bytes: the longest short count
      {7, 0, K::code, 28, 43, -0x10, -0x10},      // 15: an extra
      {1, 1, K::label, 43, 43, -0x10, -0x10},     // an included file
      {2, 1, K::code, 43, 44, -0x10, -0x10},
      {9, 0, K::pad, 44, 48, -0x10, -0x10},       // back in the including file, a line further
      {10, 0, K::code, 60000, 60001, 5, 5},       // a place that does not follow
  };
  LineRecords records;
  for (const LineRecord& record : added) records.add(record);
  EXPECT_EQ(records.size(), added.size());
  LineRecords::Reader reader(records);
  for (const LineRecord& expected : added) {
    LineRecord got;
    ASSERT_TRUE(reader.next(got));
    EXPECT_TRUE(same(got, expected)) << "line " << expected.line << " of file " << expected.file;
  }
  LineRecord none;
  EXPECT_FALSE(reader.next(none));
  EXPECT_EQ(records.last_line(), 10u);
  EXPECT_EQ(records.lowest_address(), -0x10 + 3);  // where the line after ORG starts
  EXPECT_EQ(records.highest_address(), 60006);
}

// Random records, most following the one before and some not, come back
// the same, read the quick way mixed with the plain one as the listing
// mixes them, and next_file() tells the file of the record to come.
TEST(LineRecords, RandomRecordsReadBackAsAdded) {
  std::mt19937 random(18);
  for (int round = 0; round < 200; ++round) {
    std::vector<LineRecord> added;
    LineRecord place{0, 0, LineKind::blank, 0, 0, 0x100, 0x100};
    for (int k = 0, count = static_cast<int>(random() % 40); k < count; ++k) {
      auto kind = static_cast<LineKind>(random() % 7);
      std::int32_t length = kind == LineKind::org || kind == LineKind::build ? 0 : static_cast<std::int32_t>(random() % 18);
      if (kind == LineKind::blank || kind == LineKind::label) length = 0;
      std::uint32_t jump = random() % 8;  // now and then another file, line or place
      LineRecord record{place.line + 1, jump == 0 ? static_cast<std::uint16_t>(random() % 3) : place.file, kind,
                        place.end + (jump == 1 ? 5 : 0), 0, place.new_origin, place.new_origin};
      record.end = record.start + length;
      if (kind == LineKind::org) record.new_origin = static_cast<std::int32_t>(random() % 0x10000);
      added.push_back(record);
      place = record;
    }
    LineRecords records;
    for (const LineRecord& record : added) records.add(record);
    LineRecords::Reader reader(records);
    std::size_t handed = 0;
    for (LineRecord got; reader.next(got); ++handed) {
      ASSERT_LT(handed, added.size());
      EXPECT_TRUE(same(got, added[handed])) << "round " << round << ", record " << handed;
      std::int32_t most = static_cast<std::int32_t>(random() % 10);
      while (random() % 4 != 0 && reader.next_simple(most)) {
        ++handed;
        ASSERT_LT(handed + 1, added.size());  // never the last
        const LineRecord& quick = reader.last();
        EXPECT_TRUE(same(quick, added[handed])) << "round " << round << ", quick record " << handed;
        EXPECT_LE(quick.end - quick.start, most);
      }
      if (handed + 1 < added.size()) {
        EXPECT_EQ(reader.next_file(), added[handed + 1].file);
      }
    }
    EXPECT_EQ(handed, added.size());
  }
}

TEST(LineRecords, NoneAtAll) {
  LineRecords records;
  LineRecords::Reader reader(records);
  LineRecord none;
  EXPECT_FALSE(reader.next(none));
  EXPECT_EQ(records.last_line(), 0u);
  EXPECT_EQ(records.lowest_address(), 0);
  EXPECT_EQ(records.highest_address(), 0);
}

}  // namespace
}  // namespace tolvar
