// Builders for the end-to-end case tables (see case_helpers.h).
#include "e2e/case_helpers.h"

#include <sstream>

namespace tolvar::e2e {

const char* const made_up_dat =
    "* A made-up processor\n"
    "NOP|00\n"
    "LOAD #|1C #\n"
    "LOAD $|2C $\n"
    "BACK $|4E ^\n"
    "JUMP $|3F %\n"
    "DB #|#\n"
    "DW $|$\n"
    "HALT|FF\n";

std::string padded(std::string_view head, std::size_t count, char filler) {
  std::string text(head);
  text.append(count, filler);
  return text;
}

namespace {

std::vector<std::string> split_bytes(std::string_view hex_bytes) {
  std::istringstream stream{std::string(hex_bytes)};
  std::vector<std::string> bytes;
  for (std::string byte; stream >> byte;) bytes.push_back(byte);
  return bytes;
}

}  // namespace

std::string image(std::string_view hex_bytes) {
  std::string text;
  const std::vector<std::string> bytes = split_bytes(hex_bytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) text += "\n";
    text += bytes[i] + " ";
  }
  return text + "\n";
}

std::string image_unspaced(std::string_view hex_bytes) {
  std::string text;
  for (const std::string& byte : split_bytes(hex_bytes)) text += byte;
  return text;
}

Expected prints(std::string_view hex_bytes) { return {image(hex_bytes), "", 0}; }

Expected fails_showing(std::string_view shown, std::string_view message) {
  return {"", "Line: |" + std::string(shown) + "|\nFatal error: " + std::string(message) + "\n", 1};
}

Expected fails(std::string_view message, std::string_view err_before) {
  return {"", std::string(err_before) + "Fatal error: " + std::string(message) + "\n", 1};
}

Expected fails_showing_piped(std::string_view shown, std::string_view message) {
  return {"a\n" + std::string(shown) + "\n\nu\nq\n", "Fatal error: " + std::string(message) + "\n", 1};
}

Expected rejects_argument(std::string_view problem) {
  return {"", std::string(problem) + "\n\"tolvar -?\" for help\n", 1};
}

E2ECase assemble(std::string name, std::string dat, std::string source, Expected expected,
                 std::optional<Expected> compact, std::vector<std::string> extra_args) {
  E2ECase test_case;
  test_case.name = std::move(name);
  test_case.files = {{data_name, std::move(dat)}};
  test_case.args = std::move(extra_args);
  test_case.args.push_back("-f");
  test_case.args.push_back(data_name);
  test_case.stdin_bytes = std::move(source);
  test_case.expected = std::move(expected);
  test_case.compact = std::move(compact);
  return test_case;
}

std::vector<E2ECase> both_forms(const FatalCase& f) {
  Expected on_stderr = f.shown ? fails_showing(*f.shown, f.message) : fails(f.message);
  Expected piped = f.shown ? fails_showing_piped(*f.shown, f.message) : fails(f.message);
  on_stderr.err = f.err_before + on_stderr.err;
  piped.err = f.err_before + piped.err;
  E2ECase plain = assemble(f.name, f.dat, f.source, on_stderr, f.compact_stderr_form);
  E2ECase debug = assemble(f.name + "_piped", f.dat, f.source, piped, f.compact_piped_form, {"-d"});
  return {plain, debug};
}

std::vector<E2ECase> joined(std::vector<std::vector<E2ECase>> tables) {
  std::vector<E2ECase> all;
  for (auto& table : tables) all.insert(all.end(), table.begin(), table.end());
  return all;
}

E2ECase with_files(std::string name, std::vector<CaseFile> files, std::vector<std::string> args,
                   std::string source, Expected expected, std::optional<Expected> compact) {
  E2ECase test_case;
  test_case.name = std::move(name);
  test_case.files = std::move(files);
  test_case.args = std::move(args);
  test_case.stdin_bytes = std::move(source);
  test_case.expected = std::move(expected);
  test_case.compact = std::move(compact);
  return test_case;
}

}  // namespace tolvar::e2e
