// The README's bundled example, assembled by the real executables.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

std::string source_file(const std::string& relative) {
  std::ifstream stream(std::string(TOLVAR_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return bytes.str();
}

TEST(BundledExample, MadeUpHelloAssemblesAsTheReadmeShows) {
  E2ECase test_case;
  test_case.name = "made_up_hello";
  test_case.args = {"-f", std::string(TOLVAR_SOURCE_DIR) + "/examples/made-up/made-up.dat"};
  test_case.stdin_bytes = source_file("examples/made-up/hello.asm");
  ASSERT_FALSE(test_case.stdin_bytes.empty());
  test_case.expected = {"\n2C 2C 01 2C 0C 00 4E FB 3F F5 FF 00 FF \n", "", 0};
  // The compact build has no constant expressions: no pattern matches "$(".
  test_case.compact = Expected{"", "Line: |LOAD $(@END-@TOP)|\nFatal error: Illegal opcode\n", 1};
  check_case_on_both(test_case);
}

}  // namespace
}  // namespace tolvar::e2e
