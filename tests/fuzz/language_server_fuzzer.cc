// Fuzz target: the language server's input stream. The bytes are what a
// client writes (headers, bodies, any number of messages, cut anywhere),
// handed over a few at a time; the workspace folder /w holds a table, its
// tolvar.args and a file to include, in memory. Beyond "no crash": the
// status is 0 or 1, and everything the server writes is a sequence of
// framed JSON-RPC 2.0 messages.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "lsp/server.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

[[noreturn]] void broken(const char* rule, std::string_view message) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n--- message\n%.*s\n", rule, static_cast<int>(message.size()),
               message.data());
  std::abort();
}

// One framed message: "Content-Length: N\r\n\r\n" and N bytes of a JSON-RPC object.
bool well_framed(std::string_view message) {
  constexpr std::string_view head = "Content-Length: ";
  if (!message.starts_with(head)) return false;
  std::size_t end = message.find("\r\n\r\n");
  if (end == std::string_view::npos) return false;
  std::string length(message.substr(head.size(), end - head.size()));
  std::string_view body = message.substr(end + 4);
  if (length.empty() || length.find_first_not_of("0123456789") != std::string::npos ||
      std::to_string(body.size()) != length) {
    return false;
  }
  nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
  return parsed.is_object() && parsed.value("jsonrpc", "") == "2.0";
}

const std::map<std::string, std::string> workspace = {
    {"/w/t.dat", "NOP|00\nLOAD #|1C #\nLOAD $|2C $\nBACK $|4E ^\nPAIR #|5E # ^\n"},
    {"/w/tolvar.args", "--extended\n-f\nt.dat\n"},
    {"/w/inc.asm", "NOP\nLOAD 300\n"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tolvar::fuzz::ChunkedSource input(bytes);
  tolvar::fuzz::ChunkedOpener disk(workspace);
  tolvar::ServerSetup setup;
  setup.working_folder = "/w";
  setup.disk = &disk;
  int status = tolvar::serve_language(
      input,
      [](std::string_view message) {
        if (!well_framed(message)) broken("a message the server writes is not framed JSON-RPC", message);
        return true;
      },
      setup);
  if (status != 0 && status != 1) broken("the status is 0 or 1", std::to_string(status));
  return 0;
}
