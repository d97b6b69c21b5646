// The label index as it grows: every name stays findable with its own
// value across the index's regrowths, lookalike names stay apart, and the
// redefinition check still works on a large table; all of them are listed
// in definition order.
#include <string>
#include <vector>

#include "support/core_fixture.h"

namespace tolvar::test {
namespace {

class ManyLabelsTest : public CoreTest {
 protected:
  static std::string name(int k) { return "@L" + std::to_string(k); }
  // The value of the label, -1 when there is none.
  std::int32_t value_of(const std::string& label) {
    const Label* found = a.labels.find_label(label);
    return found ? found->value : -1;
  }
};

TEST_F(ManyLabelsTest, EveryNameKeepsItsValueWhileTheIndexGrows) {
  constexpr int count = 20000;
  for (int k = 0; k < count; ++k) {
    a.labels.define_label(a.diag, name(k), k * 3);
    // Earlier names survive each regrowth.
    if ((k & (k - 1)) == 0) {
      for (int j = 0; j <= k; ++j) ASSERT_EQ(value_of(name(j)), j * 3) << name(j);
    }
  }
  for (int k = 0; k < count; ++k) ASSERT_EQ(value_of(name(k)), k * 3) << name(k);
  EXPECT_EQ(a.labels.find_label("@L"), nullptr);
  EXPECT_EQ(a.labels.find_label(name(count)), nullptr);
  EXPECT_EQ(a.labels.find_label("@l1"), nullptr);
  EXPECT_EQ(a.labels.latest_label()->name, name(count - 1));
  // All of them in definition order, across the chunks they are kept in.
  int defined = 0;
  for (const Label& label : a.labels.all_labels()) {
    ASSERT_EQ(label.name, name(defined)) << defined;
    ++defined;
  }
  EXPECT_EQ(defined, count);
  EXPECT_EQ(a.labels.all_labels().size(), std::size_t{count});
  EXPECT_EQ(failure_of([&] { a.labels.define_label(a.diag, name(12345), 0); }).message, "Redefinition of label");
  a.labels.release_labels();
  EXPECT_EQ(a.labels.find_label(name(1)), nullptr);
  a.labels.define_label(a.diag, name(1), 7);
  EXPECT_EQ(value_of(name(1)), 7);
}

TEST_F(ManyLabelsTest, NamesOfEveryLengthAndOneByteApartStayApart) {
  // Names are hashed a word at a time: each length and each byte place is
  // its own case.
  const std::string longest = "@ABCDEFGHIJKLMNOPQRSTUVW";
  std::vector<std::string> names;
  for (std::size_t length = 1; length <= longest.size(); ++length) {
    std::string prefix = longest.substr(0, length);
    names.push_back(prefix);
    for (std::size_t place = 1; place < length; ++place) {
      std::string apart = prefix;
      apart[place] = '0';
      names.push_back(apart);
    }
  }
  for (std::size_t k = 0; k < names.size(); ++k) a.labels.define_label(a.diag, names[k], static_cast<std::int32_t>(k));
  for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(value_of(names[k]), static_cast<std::int32_t>(k)) << names[k];
  EXPECT_EQ(value_of("@ABCDEFGHIJKLMNOPQRSTUVX"), -1);
  EXPECT_EQ(value_of("@1"), -1);
}

}  // namespace
}  // namespace tolvar::test
