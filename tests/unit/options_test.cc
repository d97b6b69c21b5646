// The option table behind the flags: each row names an argument, the flag it
// changes and how. A row whose action is none of clear, set and toggle ends
// the run with status 9 the moment its argument is met (the shipped table
// has none, so only a table of the test's own reaches it).
#include <optional>
#include <string>
#include <vector>

#include "run/options.h"
#include "support/core_fixture.h"

namespace tolvar::test {
namespace {

const OptionRow test_rows[] = {
    {nullptr, &Settings::spaces, OPTION_TOGGLE},  // a row without a name matches nothing
    {"-t", &Settings::quiet, OPTION_TOGGLE},
    {"-1", &Settings::quiet, OPTION_SET},
    {"-0", &Settings::quiet, OPTION_CLEAR},
    {"-three", &Settings::quiet, 3},
    {"-minus", &Settings::debug_piped, -1},
};

struct OptionCase {
  std::vector<std::string> arguments;
  std::optional<int> status;  // nothing: the pass would follow
  std::string err;
  bool quiet;
};

const std::string bad_action = "Unrecognized action: done\n";

const OptionCase option_cases[] = {
    {{"-t"}, std::nullopt, "", true},
    {{"-t", "-t"}, std::nullopt, "", false},
    {{"-1", "-1"}, std::nullopt, "", true},
    {{"-1", "-0"}, std::nullopt, "", false},
    {{"-three"}, 9, bad_action, false},
    {{"-minus"}, 9, bad_action, false},
    // Arguments before the row take effect, those after it are never read.
    {{"-1", "-three", "-0", "-x"}, 9, bad_action, true},
    {{"-x", "-three"}, 1, "Unrecognized argument: x\n\"tolvar -?\" for help\n", false},
    // Only the table given is searched: the shipped rows are unknown here.
    {{"-q"}, 1, "Unrecognized argument: q\n\"tolvar -?\" for help\n", false},
};

TEST(OptionTableTest, RowsActInOrderAndAnUnknownActionEndsWithStatusNine) {
  for (const OptionCase& c : option_cases) {
    Assembly run;
    MemoryOpener opener;
    std::optional<int> status = process_arguments(run, opener, c.arguments, test_rows);
    std::string arguments;
    for (const std::string& argument : c.arguments) arguments += argument + " ";
    EXPECT_EQ(status, c.status) << arguments;
    EXPECT_EQ(run.diag.err, c.err) << arguments;
    EXPECT_EQ(run.diag.out, "") << arguments;
    EXPECT_EQ(run.settings.quiet, c.quiet) << arguments;
    EXPECT_TRUE(run.settings.spaces) << arguments;
    EXPECT_FALSE(run.settings.debug_piped) << arguments;
  }
}

}  // namespace
}  // namespace tolvar::test
