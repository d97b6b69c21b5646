// What a caller that runs the assembler in-process may learn of the program
// as it is assembled: each line's bytes and the entry it matched, the names
// defined and referred to, macros, includes. Every place is in the source as
// it was read, whatever the extended dialect rewrote or an expansion put in.
// A run without an observer makes none of these calls.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tolvar {

// A stretch of a physical line as it was read: bytes [first, end) of line
// `line` (1-based) of the file the run names `file`.
struct ObservedRange {
  std::string_view file;
  std::uint32_t line = 0;
  std::uint32_t first = 0;
  std::uint32_t end = 0;
};

// An entry of the loaded tables: its pattern, the bytes its template
// places, and where it was written (data_file empty for the built-in
// directives).
struct ObservedEntry {
  std::string_view pattern;
  std::uint32_t bytes = 0;
  std::string_view data_file;
  std::uint32_t line = 0;
};

// A line that was assembled. In an expansion the place is the body line's.
struct ObservedLine {
  ObservedRange statement;  // the line after its label
  ObservedRange mnemonic;   // its first word
  std::int32_t address = 0;
  std::int32_t offset = 0;  // where its bytes are in the image
  std::int32_t size = 0;    // how many bytes it placed there
  ObservedEntry entry;      // the entry it matched; no pattern for a directive of the dialect
  bool expanded = false;    // the line came from a macro or a REPT
};

// A name defined (a label, or an EQU name) or referred to, by its full
// name: a local label's "@SCOPE.NAME", where "@.NAME" may be written.
struct ObservedName {
  ObservedRange place;
  std::string_view name;
  std::string_view scope;   // a local label's global label; empty for another
  std::int32_t value = 0;   // a definition's
  bool constant = false;    // an EQU name
  bool local_form = false;  // written "@.NAME"
  bool expanded = false;
};

struct ObservedMacro {
  ObservedRange place;      // the name, where it is defined or called
  std::string_view name;
  bool expanded = false;
};

struct ObservedInclude {
  ObservedRange place;      // the quoted file name
  std::string_view path;    // the file read, as the run names it
};

// A field of the image that a fix-up fills: `width` bytes from `offset`.
struct ObservedField {
  std::int32_t offset = 0;
  std::uint8_t width = 1;
};

class ProgramObserver {
 public:
  virtual ~ProgramObserver() = default;
  // Before the first line: the dialect and every entry of the tables.
  virtual void dialect(bool /*extended*/) {}
  virtual void table_entry(const ObservedEntry& /*entry*/) {}
  virtual void line_assembled(const ObservedLine& /*line*/) {}
  virtual void name_defined(const ObservedName& /*name*/) {}
  virtual void name_referred(const ObservedName& /*name*/) {}
  virtual void macro_defined(const ObservedMacro& /*macro*/) {}
  virtual void macro_called(const ObservedMacro& /*macro*/) {}
  virtual void file_included(const ObservedInclude& /*include*/) {}
  // The run is over, whether it failed or not: the image as it ends, with
  // the fix-ups resolved when the run got that far, and the fields still
  // waiting for theirs when an error ended the pass.
  virtual void run_ended(std::span<const std::uint8_t> /*image*/, std::span<const ObservedField> /*waiting*/) {}
};

}  // namespace tolvar
