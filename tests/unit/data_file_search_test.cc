// Finding a data file: the name as given, then for a bare name the -I
// directories in their order, then the table directories (TOLVAR_PATH's,
// then the installed one); default.dat by its name only.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/diagnostics.h"
#include "base/settings.h"
#include "base/source_map.h"
#include "run/data_file_search.h"
#include "run/run.h"
#include "base/streams.h"

namespace tolvar {
namespace {

// What a search reports to.
struct Reporting {
  Settings settings;
  SourceMap sources;
  Diagnostics diag{settings, sources};
};

// The first byte of the file that `name` opens, or "" when none does.
std::string first_byte(DataFileSearch& search, const std::string& name) {
  std::unique_ptr<ByteSource> file = search.open(name);
  if (!file) return "";
  char byte = 0;
  return file->read_some(&byte, 1) == 1 ? std::string(1, byte) : "?";
}

TEST(DataFileSearch, TriesTheNameThenIncludeThenTableDirectories) {
  MemoryOpener files;
  files.files = {{"here.dat", "h"},  {"inc1/a.dat", "1"}, {"inc2/a.dat", "2"}, {"inc2/b.dat", "2"},
                 {"path/a.dat", "p"}, {"path/c.dat", "p"}, {"/usr/share/tolvar/d.dat", "s"},
                 {"path/here.dat", "p"}, {"sub/e.dat", "x"},  {"path/sub/e.dat", "p"}};
  const std::vector<std::string> table_dirs = {"path", "/usr/share/tolvar/"};
  Reporting reporting;
  Settings settings;
  DataFileSearch search(files, table_dirs, settings, reporting.diag);
  // Without --search-tables only the name as given, and -I directories.
  EXPECT_EQ(first_byte(search, "a.dat"), "");
  settings.search_tables = true;
  EXPECT_EQ(first_byte(search, "a.dat"), "p");
  search.add_directory("inc1");
  search.add_directory("inc2/");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"here.dat", "h"},     // as given wins
      {"a.dat", "1"},        // the first -I directory
      {"b.dat", "2"},        // the second, written with its slash
      {"c.dat", "p"},        // TOLVAR_PATH after every -I
      {"d.dat", "s"},        // the installed directory last
      {"sub/e.dat", "x"},    // a name with a slash, as given
      {"path/x.dat", ""},    // ... and nowhere else
      {"inc1/../a.dat", ""},
      {"missing.dat", ""},
      {"", ""},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(first_byte(search, name), expected) << name;
}

TEST(DataFileSearch, ListsWhereItLooked) {
  MemoryOpener files;
  const std::vector<std::string> table_dirs = {"path", "/usr/share/tolvar"};
  Reporting reporting;
  Settings settings;
  settings.search_tables = true;
  DataFileSearch search(files, table_dirs, settings, reporting.diag);
  search.add_directory("inc");
  EXPECT_EQ(search.open("z80.dat"), nullptr);
  EXPECT_EQ(search.places_tried(),
            (std::vector<std::string>{"z80.dat", "inc/z80.dat", "path/z80.dat", "/usr/share/tolvar/z80.dat"}));
  EXPECT_EQ(search.open("lib/z80.dat"), nullptr);
  EXPECT_EQ(search.places_tried(), std::vector<std::string>{"lib/z80.dat"});
}

TEST(DataFileSearch, TableDirectoriesFromTheSearchPath) {
  using Dirs = std::vector<std::string>;
  EXPECT_EQ(table_directories(nullptr, "/usr/share/tolvar"), Dirs{"/usr/share/tolvar"});
  EXPECT_EQ(table_directories("", "/usr/share/tolvar"), Dirs{"/usr/share/tolvar"});
  EXPECT_EQ(table_directories("a:b", "/i"), (Dirs{"a", "b", "/i"}));
  EXPECT_EQ(table_directories("::a::b/:", "/i"), (Dirs{"a", "b/", "/i"}));
  EXPECT_EQ(table_directories("a", ""), Dirs{"a"});
}

TEST(DataFileSearch, RunsSearchOnlyForDashF) {
  MemoryOpener files;
  files.files = {{"lib/t.dat", "NOP|01\n"}, {"lib/default.dat", "NOP|02\n"}, {"path/t.dat", "NOP|03\n"}};
  const std::vector<std::string> table_dirs = {"path"};
  auto run = [&](std::vector<std::string> arguments) {
    StringSource input("NOP\n");
    return run_tolvar(arguments, files, input, table_dirs);
  };
  EXPECT_EQ(run({"-I", "lib", "-f", "t.dat"}).out, "\n01 \n");
  // The table directories only with --search-tables, and from then on.
  EXPECT_EQ(run({"-f", "t.dat", "-I", "lib"}).err, "Fatal error: Cannot locate data file\n");
  EXPECT_EQ(run({"--search-tables", "-f", "t.dat", "-I", "lib"}).out, "\n03 \n");
  EXPECT_EQ(run({"-f", "t.dat", "--search-tables"}).status, 1);
  EXPECT_EQ(run({"--search-tables", "--no-search-tables", "-f", "t.dat"}).status, 1);
  const RunOutput no_default = run({"-I", "lib"});
  EXPECT_EQ(no_default.err, "Fatal error: Cannot locate data file\n");
  EXPECT_EQ(no_default.status, 1);
  // Each run starts with no -I directory.
  EXPECT_EQ(run({"--search-tables", "-f", "t.dat"}).out, "\n03 \n");
}

TEST(DataFileSearch, GnuErrorsNoteWhereItLooked) {
  MemoryOpener files;
  const std::vector<std::string> table_dirs = {"path", "/usr/share/tolvar"};
  auto err = [&](std::vector<std::string> arguments) {
    StringSource input("");
    return run_tolvar(arguments, files, input, table_dirs).err;
  };
  EXPECT_EQ(err({"--gnu-errors", "--search-tables", "-I", "inc", "-f", "z80.dat"}),
            "z80.dat: error: Cannot locate data file\n"
            "tolvar: note: looked for it as z80.dat, inc/z80.dat, path/z80.dat, /usr/share/tolvar/z80.dat\n");
  // A name with a slash is only tried as given: nothing to add.
  EXPECT_EQ(err({"--gnu-errors", "-f", "lib/z80.dat"}), "lib/z80.dat: error: Cannot locate data file\n");
  EXPECT_EQ(err({"-I", "inc", "-f", "z80.dat"}), "Fatal error: Cannot locate data file\n");
  EXPECT_EQ(err({"--gnu-errors", "-I", "inc", "-f", "z80.dat"}),
            "z80.dat: error: Cannot locate data file\ntolvar: note: looked for it as z80.dat, inc/z80.dat\n");
}

}  // namespace
}  // namespace tolvar
