// The open documents: didOpen, didChange (the whole text or ranges of it)
// and didClose. Each change runs the document again and publishes its
// diagnostics, and so for every open document whose last run read it (a
// program that includes it, one that uses it as its table). A document that
// another open document's run includes is not run on its own: its
// diagnostics are those of the runs that include it. The workspace's
// tolvar.args is never run: an edit of it runs the documents again.
#pragma once

#include <string>

namespace tolvar {

class Dispatch;
struct ServerState;

void register_document_handlers(Dispatch& dispatch);

// Runs the document at `uri` and those that read it, and publishes what
// changed.
void refresh_documents(ServerState& state, const std::string& uri);

}  // namespace tolvar
