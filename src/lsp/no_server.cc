// The WebAssembly build has no JSON library and serves no editor.
#include "lsp/server.h"

namespace tolvar {

int serve_language(ByteSource&, const MessageSender&) { return 1; }

}  // namespace tolvar
