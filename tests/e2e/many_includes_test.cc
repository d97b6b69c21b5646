// Includes in numbers, end to end on both executables: a file included
// again and again reads the same each time, an error in the last include a
// run can take names that file, one include more is a clear error at its
// line, and the listing follows every file back and forth.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

// `count` lines that include `name`.
std::string includes_of(std::string_view name, std::size_t count) {
  std::string line = "INCLUDE \"";
  line += name;
  line += "\"\n";
  std::string lines;
  lines.reserve(line.size() * count);
  for (std::size_t k = 0; k < count; ++k) lines += line;
  return lines;
}

E2ECase included(std::string name, std::vector<CaseFile> files, std::string source, Expected expected,
                 std::vector<std::string> more_args = {}) {
  files.push_back({data_name, made_up_dat});
  std::vector<std::string> args = {"--extended", "--no-gnu-errors", "-f", data_name};
  args.insert(args.end(), more_args.begin(), more_args.end());
  return with_files(std::move(name), std::move(files), std::move(args), std::move(source), std::move(expected));
}

class ManyIncludes : public testing::TestWithParam<E2ECase> {};

TEST_P(ManyIncludes, Runs) { check_case_on_both(GetParam()); }

std::vector<E2ECase> many_include_cases() {
  const CaseFile load{"a.asm", "LOAD 7\nNOP"};
  const CaseFile quiet{"q.asm", "// nothing placed\n"};
  // A run takes 65,535 files: the program and 65,534 includes.
  const std::string all_but_one = includes_of("q.asm", 65533);
  const std::string all = includes_of("q.asm", 65534);
  return {
      // Read again from the kept text (--gnu-errors keeps it) and from the
      // file; "./a.asm" and "sub/../a.asm" are the same path.
      included("same_file_again_from_the_kept_text", {load, {"sub/x.asm", ""}},
               "INCLUDE \"a.asm\"\nHALT\nINCLUDE \"./a.asm\"\nINCLUDE \"sub/../a.asm\"\n", prints("1C 07 00 FF 1C 07 00 1C 07 00"),
               {"--gnu-errors"}),
      included("same_file_again_from_the_file", {load}, "INCLUDE \"a.asm\"\nHALT\nINCLUDE \"./a.asm\"\n",
               prints("1C 07 00 FF 1C 07 00")),
      included("error_in_the_last_include_names_its_file", {quiet, {"bad.asm", "NOP\n BAD\n"}},
               all_but_one + "INCLUDE \"bad.asm\"\n",
               {"", "bad.asm:2:2: error: Illegal opcode\n BAD\n ^~~\n", 1}, {"--gnu-errors"}),
      included("one_include_past_the_limit", {quiet}, all + "NOP\n  INCLUDE \"q.asm\"\n",
               {"", "<stdin>:65536:11: error: Too many includes (limit 65534)\n  INCLUDE \"q.asm\"\n          ^~~~~~~\n", 1},
               {"--gnu-errors"}),
      included("one_include_past_the_limit_classic_report", {quiet}, all + "INCLUDE \"q.asm\"\n",
               fails_showing("\"q.asm\"", "Too many includes (limit 65534)")),
  };
}

INSTANTIATE_TEST_SUITE_P(Counts, ManyIncludes, testing::ValuesIn(many_include_cases()), CaseName());

// Each file's lines follow on from where that file was left, after any
// number of other files' lines; a file included again starts at its first
// line; a last line without a line feed is listed.
TEST(ManyIncludesListing, FollowsEachFile) {
  for (const char* executable : {full_binary(), compact_binary()}) {
    Invocation invocation;
    invocation.executable = executable;
    invocation.args = {"--extended", "-f", data_name, "--listing", "p.lst"};
    invocation.files = {{data_name, made_up_dat},
                        {"a.asm", "LOAD 7\nNOP"},
                        {"sub/b.asm", "LOAD 2\nINCLUDE \"../a.asm\"\nLOAD 3\n"}};
    invocation.stdin_bytes = "NOP\nINCLUDE \"a.asm\"\nLOAD 1\nINCLUDE \"sub/b.asm\"\nINCLUDE \"./a.asm\"\nHALT\n";
    invocation.collect = {"p.lst"};
    ProcessResult result = run_process(invocation);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.collected[0],
              "tolvar listing of <stdin>\n\n"
              "line  addr  offs  bytes                    source\n"
              "   1  0100  0000  00                       NOP\n"
              "   2  0101  0001                           INCLUDE \"a.asm\"\n"
              "file a.asm\n"
              "   1  0101  0001  1C 07                    LOAD 7\n"
              "   2  0103  0003  00                       NOP\n"
              "file <stdin>\n"
              "   3  0104  0004  1C 01                    LOAD 1\n"
              "   4  0106  0006                           INCLUDE \"sub/b.asm\"\n"
              "file sub/b.asm\n"
              "   1  0106  0006  1C 02                    LOAD 2\n"
              "   2  0108  0008                           INCLUDE \"../a.asm\"\n"
              "file a.asm\n"
              "   1  0108  0008  1C 07                    LOAD 7\n"
              "   2  010A  000A  00                       NOP\n"
              "file sub/b.asm\n"
              "   3  010B  000B  1C 03                    LOAD 3\n"
              "file <stdin>\n"
              "   5  010D  000D                           INCLUDE \"./a.asm\"\n"
              "file a.asm\n"
              "   1  010D  000D  1C 07                    LOAD 7\n"
              "   2  010F  000F  00                       NOP\n"
              "file <stdin>\n"
              "   6  0110  0010  FF                       HALT\n");
  }
}

}  // namespace
}  // namespace tolvar::e2e
