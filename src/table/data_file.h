// Loading a data file into the instruction table. The file is a byte
// stream: "*" at an entry's first byte starts a comment line; otherwise the
// pattern runs to the next "|" (newlines included) and the template to the
// next newline. Trailing spaces are dropped, then the fields are cut to 30
// and 15 characters. A NUL byte ends a field's text; the bytes after it up to
// the field's end are read and dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// What the loader saw of one entry beyond what the table keeps, for the
// table checker: the lines it ran over and its fields before the cut.
struct EntryLayout {
  std::uint32_t line = 0;      // the line the entry starts on
  std::uint32_t bar_line = 0;  // the line of its "|"; 0 when the file ended first
  std::uint32_t last_line = 0; // the line of its last byte
  std::size_t pattern_length = 0;   // trailing spaces removed, before the cut
  std::size_t encoding_length = 0;
  bool pattern_nul = false;  // a NUL byte ended the pattern's text
  bool encoding_nul = false;
};

// Ends the run with "Cannot locate data file" when the file cannot be opened.
DataFileDeclaration load_data_file(InstructionTable& table, Diagnostics& diag, DataFileOpener& opener,
                                   const std::string& name);

// One layout for each entry, in file order, without loading the entries
// (the same ending when the file cannot be opened).
std::vector<EntryLayout> read_entry_layouts(Diagnostics& diag, DataFileOpener& opener, const std::string& name);

// The declaration that a first line makes (without its line end); an
// unknown word after "extended" ends the run.
DataFileDeclaration read_declaration(Diagnostics& diag, std::string_view first_line, const std::string& file_name);

}  // namespace tolvar
