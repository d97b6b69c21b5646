// The server's answers from what a run knows of the program: hover,
// definition, references, rename, document symbols and completion. Each
// request runs the program the document belongs to (the document itself,
// or the open program whose last run included it) with a ProgramFacts
// watching, and answers from those facts in the editor's positions.
#pragma once

namespace tolvar {

class Dispatch;

void register_navigation_handlers(Dispatch& dispatch);

}  // namespace tolvar
