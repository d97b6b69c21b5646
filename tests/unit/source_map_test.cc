// The source map keeps one name and one text for each included path,
// however often it is included, and hands out each path once.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/source_map.h"

namespace tolvar::test {
namespace {

TEST(SourceMap, AnIncludedPathKeepsOneTextForAllItsNumbers) {
  SourceMap sources;
  sources.keep_text = true;
  std::uint16_t program = sources.add_file("a.asm");  // the program is no include, whatever its name
  std::uint16_t first = sources.add_included_file("a.asm");
  sources.append_text(program, "PROGRAM\n");
  EXPECT_EQ(sources.finished_text("a.asm"), std::nullopt);
  sources.append_text(first, "NOP\n");
  sources.append_text(first, "HALT");
  sources.finish_text(first);
  std::uint16_t again = sources.add_included_file("a.asm");
  sources.append_text(again, "not taken");
  std::uint16_t other = sources.add_included_file("sub/b.asm");
  EXPECT_EQ(std::vector<std::uint16_t>({program, first, again, other}), std::vector<std::uint16_t>({0, 1, 2, 3}));
  EXPECT_EQ(sources.file_text(program), "PROGRAM\n");
  EXPECT_EQ(sources.file_text(again), "NOP\nHALT");
  EXPECT_EQ(sources.file_text(again).data(), sources.file_text(first).data());
  EXPECT_EQ(sources.finished_text("a.asm"), std::optional<std::string_view>("NOP\nHALT"));
  EXPECT_EQ(sources.file_name(again), "a.asm");
  EXPECT_EQ(sources.included_paths(), std::vector<std::string_view>({"a.asm", "sub/b.asm"}));
  EXPECT_FALSE(sources.full());
  sources.most_files = 4;
  EXPECT_TRUE(sources.full());
}

// Lines of one file asked for in order, with another file's lines between,
// come out as written, and so does a line asked for again.
TEST(SourceMap, CursorFollowsEachFile) {
  SourceMap sources;
  sources.keep_text = true;
  std::uint16_t outer = sources.add_file("<stdin>");
  std::uint16_t inner = sources.add_included_file("i.asm");
  sources.append_text(outer, "O1\nO2\r\nO3");
  sources.append_text(inner, "I1\nI2\n");
  LineCursor cursor(sources);
  std::vector<std::string_view> lines;
  for (auto [file, line] : std::vector<std::pair<std::uint16_t, std::uint32_t>>{
           {outer, 1}, {inner, 1}, {inner, 2}, {outer, 2}, {inner, 1}, {outer, 3}, {outer, 4}, {outer, 2}}) {
    lines.push_back(cursor.line_text(file, line));
  }
  EXPECT_EQ(lines, std::vector<std::string_view>({"O1", "I1", "I2", "O2", "I1", "O3", "", "O2"}));
}

}  // namespace
}  // namespace tolvar::test
