// The label table: exact, case-sensitive names with their "@", the latest
// label, and redefinition as a fatal error.
#include <string>

#include "support/core_fixture.h"

namespace tolvar::test {
namespace {

class LabelTableTest : public CoreTest {
 protected:
  void define(std::string_view name, std::int32_t value) { a.labels.define_label(a.diag, name, value); }
  // The value of the label, or "none".
  std::string value_of(std::string_view name) const {
    const Label* label = a.labels.find_label(name);
    return label ? std::to_string(label->value) : "none";
  }
};

TEST_F(LabelTableTest, EmptyTableFindsNothing) {
  EXPECT_EQ(a.labels.find_label("@L"), nullptr);
  EXPECT_EQ(a.labels.latest_label(), nullptr);
}

TEST_F(LabelTableTest, NamesAreComparedExactly) {
  define("@ONE", 1);
  define("@TWO", 2);
  define("@THREE", 3);
  define("@LOOP", 0x100);
  define("@SAME", 0x100);
  define("@L ", -5);
  EXPECT_EQ(value_of("@ONE"), "1");
  EXPECT_EQ(value_of("@THREE"), "3");
  EXPECT_EQ(value_of("@LOOP"), "256");
  EXPECT_EQ(value_of("@SAME"), "256");
  EXPECT_EQ(value_of("@L "), "-5");
  for (const char* other : {"@loop", "LOOP", "@LOO", "@LOOPS", "@L", ""}) EXPECT_EQ(value_of(other), "none") << other;
  ASSERT_NE(a.labels.latest_label(), nullptr);
  EXPECT_EQ(a.labels.latest_label()->name, "@L ");
}

TEST_F(LabelTableTest, NameOf24CharactersKeptWhole) {
  const std::string name = "@" + std::string(23, 'N');
  define(name, 7);
  EXPECT_EQ(value_of(name), "7");
  EXPECT_EQ(a.labels.latest_label()->name, name);
}

TEST_F(LabelTableTest, RedefinitionEndsTheRunAlsoInQuietMode) {
  for (bool quiet : {false, true}) {
    a.labels.release_labels();
    a.diag.err.clear();
    a.settings.quiet = quiet;
    define("@X", 1);
    Failure failure = failure_of([&] { define("@X", 1); });
    EXPECT_EQ(failure, (Failure{"Redefinition of label", "", compact_edition ? "" : shown("@X")})) << quiet;
    EXPECT_EQ(value_of("@X"), "1");
  }
}

TEST_F(LabelTableTest, RedefinitionInDebugPipedModeShowsTheScript) {
  a.settings.debug_piped = true;
  define("@X", 1);
  Failure failure = failure_of([&] { define("@X", 2); });
  EXPECT_EQ(failure, (Failure{"Redefinition of label", compact_edition ? "" : "a\n@X\n\nu\nq\n", ""}));
}

TEST_F(LabelTableTest, ReleaseEmptiesTheTable) {
  define("@A", 1);
  define("@B", 2);
  a.labels.release_labels();
  EXPECT_EQ(value_of("@A"), "none");
  EXPECT_EQ(a.labels.latest_label(), nullptr);
  define("@A", 3);
  EXPECT_EQ(value_of("@A"), "3");
}

}  // namespace
}  // namespace tolvar::test
