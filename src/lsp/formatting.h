// textDocument/formatting: the program laid out by format_program, with
// the dialect of the workspace's arguments. The program is assembled as it
// is and as formatted, and the edit goes back only when both give the same
// image; otherwise the answer holds no edit and the client is shown why.
#pragma once

namespace tolvar {

class Dispatch;

void register_formatting_handlers(Dispatch& dispatch);

}  // namespace tolvar
