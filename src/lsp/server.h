// The language server's life: messages read one at a time, each answered
// (a request) or taken in (a notification), until "exit" or the end of the
// input. Before "initialize" only "initialize" is served; after "shutdown"
// no request is. A message that is not sound JSON-RPC gets the protocol's
// error and the server goes on.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

class ByteSource;
class DataFileOpener;

// Sends one framed message; false once the client cannot be written to.
using MessageSender = std::function<bool(std::string_view framed_message)>;

// What the server takes from its command line: the arguments beside --lsp,
// which every run takes before the workspace's own, where --search-tables
// looks, and the folder relative names of those arguments are taken from.
struct ServerSetup {
  std::vector<std::string> base_arguments;
  std::vector<std::string> table_dirs;
  std::string working_folder = ".";
  DataFileOpener* disk = nullptr;  // the files of the disk; null: the file system
};

// Serves until "exit" (status 0 after "shutdown", else 1), the end of the
// input (the same) or a failed write (1).
int serve_language(ByteSource& input, const MessageSender& send, const ServerSetup& setup = {});

}  // namespace tolvar
