#include "lsp/dispatch.h"
#include "lsp/document_handlers.h"

namespace tolvar {

void register_handlers(Dispatch& dispatch) {
  register_document_handlers(dispatch);
}

}  // namespace tolvar
