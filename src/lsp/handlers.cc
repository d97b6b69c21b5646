/*
 * Sets up the server's answers by passing one Dispatch through the document, navigation and
 * formatting registrations in turn.
 */
#include "lsp/dispatch.h"
#include "lsp/document_handlers.h"
#include "lsp/formatting.h"
#include "lsp/navigation.h"

namespace tolvar {

void register_handlers(Dispatch& dispatch) {
  register_document_handlers(dispatch);
  register_navigation_handlers(dispatch);
  register_formatting_handlers(dispatch);
}

}  // namespace tolvar
