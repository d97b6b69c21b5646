// The listing's quick ways agree with the plain rules on generated input:
// names sorted a byte at a time against a comparison sort, and line
// numbers incremented in place against numbers written afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "output/name_order.h"
#include "output/row_numbers.h"

namespace tolvar {
namespace {

// Names over a few bytes (high ones among them, which sort after the
// others), many sharing their first eight bytes, some shorter or empty.
TEST(ListingShortcuts, NamesSortedAsTheirBytes) {
  std::mt19937 random(24);
  const std::string alphabet = std::string("@A_9z") + '\x80' + '\xFF';
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> written;
    std::string shared = "@LONGNAME";
    for (int k = 0, count = static_cast<int>(random() % 60); k < count; ++k) {
      std::string name = random() % 2 ? shared.substr(0, random() % 11) : "";
      for (std::size_t n = random() % 12; n > 0; --n) name += alphabet[random() % alphabet.size()];
      if (std::find(written.begin(), written.end(), name) == written.end()) written.push_back(name);
    }
    std::vector<std::string_view> names(written.begin(), written.end());
    std::vector<std::string_view> expected = names;
    std::sort(expected.begin(), expected.end());
    std::vector<std::string_view> got;
    for (std::uint32_t place : sorted_by_name(names)) got.push_back(names.at(place));
    EXPECT_EQ(got, expected) << "round " << round;
  }
}

// Numbers mostly one after another (carries through 9, 99, 999), now and
// then a jump back or ahead or the same number again, in columns of 4 to
// 10 digits.
TEST(ListingShortcuts, RowNumbersAsWrittenAfresh) {
  std::mt19937 random(25);
  for (std::size_t digits : {4u, 5u, 10u}) {
    const std::uint32_t largest = digits == 4 ? 9999 : digits == 5 ? 99999 : 4294967295u;
    std::string row(digits + 4, ' ');
    std::uint32_t shown = 0;
    std::uint32_t number = 0;
    for (int k = 0; k < 30000; ++k) {
      std::uint32_t jump = random() % 500;
      if (jump == 0 || number == largest) number = static_cast<std::uint32_t>(random() % 9990);
      if (jump == 2 && digits == 10) number = largest - 20;
      if (jump != 1 || number == 0) ++number;
      put_row_number(row.data(), shown, number, digits);
      std::string fresh = std::to_string(number);
      ASSERT_EQ(row, std::string(digits - fresh.size(), ' ') + fresh + "    ") << "number " << number;
      ASSERT_EQ(shown, number);
    }
  }
}

}  // namespace
}  // namespace tolvar
