// The language server's life end to end, on both executables: the protocol
// messages go in on standard input, the answers come out on standard output
// byte for byte, and the exit status says whether "shutdown" came before the
// end. Malformed headers and messages are answered and the server goes on.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

std::string framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string request(const std::string& id, const std::string& method) {
  return framed(R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":")" + method + R"(","params":{}})");
}

std::string notice(const std::string& method) { return framed(R"({"jsonrpc":"2.0","method":")" + method + "\"}"); }

std::string error(const std::string& id, int code, const std::string& message) {
  return framed(R"({"error":{"code":)" + std::to_string(code) + R"(,"message":")" + message + R"("},"id":)" + id +
                R"(,"jsonrpc":"2.0"})");
}

std::string result(const std::string& id, const std::string& value) {
  return framed(R"({"id":)" + id + R"(,"jsonrpc":"2.0","result":)" + value + "}");
}

std::string initialized(const std::string& program) {
  return result("1", R"({"capabilities":{"documentFormattingProvider":true,"textDocumentSync":{"change":2,"openClose":true}},"serverInfo":{"name":")" + program + R"(","version":")" TOLVAR_VERSION
                     R"("}})");
}

struct ServerCase {
  std::string name;
  std::string input;
  std::string output;  // "@init" stands for the answer to initialize, which names the program
  int status;
};

const std::string init = request("1", "initialize");
const std::string bye = request("9", "shutdown") + notice("exit");
const std::string said_bye = result("9", "null");

std::vector<ServerCase> server_cases() {
  return {
      {"initialize_shutdown_exit", init + notice("initialized") + bye, "@init" + said_bye, 0},
      {"exit_without_shutdown", init + notice("exit"), "@init", 1},
      {"end_of_input_without_shutdown", init, "@init", 1},
      {"end_of_input_after_shutdown", init + request("9", "shutdown"), "@init" + said_bye, 0},
      {"nothing_at_all", "", "", 1},
      {"request_before_initialize", request("0", "shutdown") + init + bye,
       error("0", -32002, "The server is not initialized") + "@init" + said_bye, 0},
      {"initialize_twice", init + request("2", "initialize") + bye,
       "@init" + error("2", -32600, "The server is initialized already") + said_bye, 0},
      {"unknown_request_and_notification", init + request("\"a\"", "no/such") + notice("no/such") + bye,
       "@init" + error("\"a\"", -32601, "Unknown method: no/such") + said_bye, 0},
      {"request_after_shutdown", init + request("9", "shutdown") + request("3", "shutdown") + notice("exit"),
       "@init" + said_bye + error("3", -32600, "The server is shut down"), 0},
      {"malformed_header_and_messages",
       init + "garbage\r\n\r\n" + framed("{x}") + framed("[1]") + framed(R"({"id":{},"method":"m"})") + bye,
       "@init" + error("null", -32700, "Header line without a colon") + error("null", -32700, "The message is not JSON") +
           error("null", -32600, "Not a request or a notification") +
           error("null", -32600, "Not a request or a notification") + said_bye,
       0},
  };
}

void PrintTo(const ServerCase& c, std::ostream* stream) { *stream << c.name; }

class LanguageServer : public testing::TestWithParam<ServerCase> {};

void check_on(const ServerCase& c, const char* executable, const std::string& program) {
  Invocation invocation;
  invocation.executable = executable;
  invocation.args = {"--lsp"};
  invocation.stdin_bytes = c.input;
  invocation.stdin_mode = StdinMode::Pipe;
  invocation.for_corpus = false;
  ProcessResult actual = run_process(invocation);
  std::string output = c.output;
  if (std::size_t at = output.find("@init"); at != std::string::npos) output.replace(at, 5, initialized(program));
  EXPECT_EQ(escape_bytes(actual.out), escape_bytes(output)) << program;
  EXPECT_EQ(actual.err, "") << program;
  EXPECT_EQ(actual.status, c.status) << program;
}

TEST_P(LanguageServer, AnswersAsExpected) {
  check_on(GetParam(), full_binary(), "tolvar");
  check_on(GetParam(), compact_binary(), "tolvar16");
}

INSTANTIATE_TEST_SUITE_P(Protocol, LanguageServer, testing::ValuesIn(server_cases()),
                         [](const testing::TestParamInfo<ServerCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tolvar::e2e
