// Loading a data file into the instruction table. The file is a byte
// stream: "*" at an entry's first byte starts a comment line; otherwise the
// pattern runs to the next "|" (newlines included) and the template to the
// next newline. Trailing spaces are dropped, then the fields are cut to 30
// and 15 characters. A NUL byte ends a field's text; the bytes after it up to
// the field's end are read and dropped.
#pragma once

#include <string>

namespace tolvar {

class DataFileOpener;
class Diagnostics;
class InstructionTable;

// Ends the run with "Cannot locate data file" when the file cannot be opened.
void load_data_file(InstructionTable& table, Diagnostics& diag, DataFileOpener& opener, const std::string& name);

}  // namespace tolvar
