// The WebAssembly build has no JSON library and serves no editor.
#include <cstdio>

#include "lsp/server.h"

namespace tolvar {

int serve_language(ByteSource&, const MessageSender&, const ServerSetup&) {
  std::fputs("Fatal error: This build serves no editor (--lsp)\n", stderr);
  return 1;
}

}  // namespace tolvar
