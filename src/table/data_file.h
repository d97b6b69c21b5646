// Loading a data file into the instruction table. The file is a byte
// stream: "*" at an entry's first byte starts a comment line; otherwise the
// pattern runs to the next "|" (newlines included) and the template to the
// next newline. Trailing spaces are dropped, then the fields are cut to 30
// and 15 characters. A NUL byte ends a field's text; the bytes after it up to
// the field's end are read and dropped.
#pragma once

#include <string>
#include <string_view>

namespace tolvar {

class DataFileOpener;
class Diagnostics;
class InstructionTable;

// A file whose first line is "*tolvar: extended" (a comment to a reader
// that does not know it) declares the extended template alphabet for its
// entries; "*tolvar: extended big-endian" also asks for words high byte
// first.
struct DataFileDeclaration {
  bool extended = false;
  bool big_endian = false;
};

// Ends the run with "Cannot locate data file" when the file cannot be opened.
DataFileDeclaration load_data_file(InstructionTable& table, Diagnostics& diag, DataFileOpener& opener,
                                   const std::string& name);

// The declaration that a first line makes (without its line end); an
// unknown word after "extended" ends the run.
DataFileDeclaration read_declaration(Diagnostics& diag, std::string_view first_line, const std::string& file_name);

}  // namespace tolvar
