// textDocument/formatting through the real executables: the workspace's
// tolvar.args gives the dialect, a program opened with didOpen is asked to
// be formatted, and everything the server says after its answer to
// initialize (diagnostics, the edit or the message why there is none) is
// compared byte for byte; the answer to initialize offers formatting. Both
// builds give the same.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

using nlohmann::json;

// Frames a body as the protocol wants it. The length counts the bytes of the UTF-8 text, not its
// characters. nlohmann's default json keeps object keys sorted, so dump() gives the same text
// however the object was written down, which the comparison by bytes relies on.
std::string message(const json& body) {
  std::string text = body.dump();
  return "Content-Length: " + std::to_string(text.size()) + "\r\n\r\n" + text;
}

json call(int id, const std::string& method, json params) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

// Without an id the receiver sends no answer, so didOpen and exit add none to the expected output.
json notice(const std::string& method, json params) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

// The id repeats that of the request: 1 is initialize, 2 the formatting request of a case and 9
// the shutdown.
json answer(int id, json result) { return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}; }

const std::string uri = "untitled:prog.asm";

json opened(const std::string& text) {
  return notice("textDocument/didOpen",
                {{"textDocument", {{"uri", uri}, {"languageId", "asm"}, {"version", 1}, {"text", text}}}});
}

// The document is a parameter so that a case can also ask for one that was never opened.
json format_request(int id, const std::string& of) {
  return call(id, "textDocument/formatting",
              {{"textDocument", {{"uri", of}}}, {"options", {{"tabSize", 8}, {"insertSpaces", true}}}});
}

json diagnostics(json list) {
  return notice("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", std::move(list)}, {"version", 1}});
}

json position(int line, int character) { return {{"line", line}, {"character", character}}; }

// Replaces the whole document by one edit. Lines and characters count from 0 and the end is
// exclusive: two lines that both end in a line break give (2, 0), while a last line of six
// characters without one gives (1, 6).
json whole_edit(int end_line, int end_character, const std::string& text) {
  return json::array({{{"range", {{"start", position(0, 0)}, {"end", position(end_line, end_character)}}},
                       {"newText", text}}});
}

struct FormattingCase {
  std::string name;
  std::string args_file;  // tolvar.args
  std::vector<json> requests;
  std::vector<json> answers;  // after the answer to initialize
};

const std::string table = "NOP|00\nLD A,#|3E #\nJP $|C3 $\n";
// Built from uri when the program starts, so it has to stand below it: constants in one file are
// initialized in the order of their definitions. json::array() gives [], where an empty json would
// give null.
const json no_diagnostics = diagnostics(json::array());

// The answers are listed in the order they must arrive: diagnostics for didOpen first, then any
// message, then the answer to the request. A program that fails still gets a normal answer with an
// empty list of edits, just like one already laid out; only the unopened document gets an error.
// In "  JP @NOWHERE" the range 5 to 13 covers the eight characters of the label.
std::vector<FormattingCase> formatting_cases() {
  return {
      {"classic_program_laid_out",
       "-f\nt.dat\n",
       {opened("@A:LD A,5 // five\n  JP @A\n"), format_request(2, uri)},
       {no_diagnostics, answer(2, whole_edit(2, 0, "@A:     LD A,5                  // five\n        JP @A\n"))}},
      // Tabs are white space in the extended dialect; the last line has no
      // line end, and the edit ends where it does.
      {"extended_tabs_and_carriage_returns",
       "--extended\n-f\nt.dat\n",
       {opened("@A:\tld a,';'\t; semi\r\n\tjp @A"), format_request(2, uri)},
       {no_diagnostics, answer(2, whole_edit(1, 6, "@A:     ld a,';'                ; semi\r\n        jp @A"))}},
      {"already_formatted", "-f\nt.dat\n", {opened("        NOP\n"), format_request(2, uri)},
       {no_diagnostics, answer(2, json::array())}},
      {"program_that_does_not_assemble",
       "-f\nt.dat\n",
       {opened("  JP @NOWHERE\n"), format_request(2, uri)},
       {diagnostics(json::array({{{"message", "No match for label"},
                                  {"range", {{"start", position(0, 5)}, {"end", position(0, 13)}}},
                                  {"severity", 1},
                                  {"source", "tolvar"}}})),
        notice("window/showMessage",
               {{"type", 2}, {"message", "Not formatted: the program does not assemble, so there is no image to keep"}}),
        answer(2, json::array())}},
      {"document_not_open", "-f\nt.dat\n", {format_request(2, "untitled:other.asm")},
       {{{"jsonrpc", "2.0"},
         {"id", 2},
         {"error", {{"code", -32602}, {"message", "The document is not open: untitled:other.asm"}}}}}},
  };
}

// gtest finds this by argument lookup, so it must stay in the namespace of FormattingCase.
void PrintTo(const FormattingCase& c, std::ostream* stream) { *stream << c.name; }

// Writes the whole session to standard input in advance, then compares everything the server wrote
// once it has ended.
void check_on(const FormattingCase& c, const char* executable) {
  Invocation invocation;
  invocation.executable = executable;
  invocation.args = {"--lsp"};
  invocation.files = {{"t.dat", table}, {"tolvar.args", c.args_file}};
  invocation.stdin_mode = StdinMode::Pipe;
  invocation.for_corpus = false;
  std::string init = message(call(1, "initialize", json::object()));
  invocation.stdin_bytes = init;
  for (const json& request : c.requests) invocation.stdin_bytes += message(request);
  // shutdown goes before exit, the order in which the protocol has a server end with status 0, as
  // checked below.
  invocation.stdin_bytes += message(call(9, "shutdown", nullptr)) + message(notice("exit", nullptr));
  std::string expected;
  for (const json& said : c.answers) expected += message(said);
  expected += message(answer(9, nullptr));

  ProcessResult actual = run_process(invocation);
  // The answer to initialize comes first; what follows is this case's.
  std::size_t body = actual.out.find("\r\n\r\n");
  // Ends only this function, so the other executable is still checked.
  ASSERT_NE(body, std::string::npos) << executable << ": " << escape_bytes(actual.out);
  // Relies on Content-Length being the first header; stoul skips the blank behind the colon and
  // stops at the carriage return.
  std::size_t length = std::stoul(actual.out.substr(actual.out.find(':') + 1, body));
  json initialized = json::parse(actual.out.substr(body + 4, length));
  EXPECT_EQ(initialized["result"]["capabilities"]["documentFormattingProvider"], true) << executable;
  // Both sides are escaped, so a failure shows carriage returns visibly.
  EXPECT_EQ(escape_bytes(actual.out.substr(body + 4 + length)), escape_bytes(expected)) << executable;
  EXPECT_EQ(actual.err, "") << executable;
  EXPECT_EQ(actual.status, 0) << executable;
}

class FormattingServer : public testing::TestWithParam<FormattingCase> {};

TEST_P(FormattingServer, AnswersAsExpected) {
  check_on(GetParam(), full_binary());
  check_on(GetParam(), compact_binary());
}

INSTANTIATE_TEST_SUITE_P(Protocol, FormattingServer, testing::ValuesIn(formatting_cases()),
                         [](const testing::TestParamInfo<FormattingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tolvar::e2e
