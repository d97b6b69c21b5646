// Symbol files for debuggers and emulators: every label and its address,
// in one of the formats they load.
//   plain  "NAME $VALUE" a line, sorted by value, names as written
//          (but for spaces and control characters)
//   vice   VICE monitor labels, "al C:1234 .NAME" (load with "ll")
//   sym    the Game Boy debuggers' .sym, "00:1234 NAME" (bank 00)
//   mlb    Mesen labels, "R:0012:NAME" (internal RAM, $0000-$07FF),
//          "P:0034:NAME" (PRG-ROM offset from $8000) or "G:6000:NAME"
// Outside plain, names lose their leading "@"; a character the format
// cannot hold becomes "_xHH" (its code in hex). A label whose written name
// would be another label's, or whose value the format cannot address
// (outside $0000-$FFFF), is left out with a note on standard error; so is
// every label but the first at an address in mlb, whose loader keeps one.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tolvar {

struct Assembly;
class TextOut;

struct SymbolFormat {
  const char* name;
  bool keeps_at;                      // names keep their "@"
  bool (*allowed)(char c, bool first);  // characters the format's names may hold
  bool sixteen_bit;                   // values must lie in $0000-$FFFF
  bool one_per_address;               // the loader keeps one label an address
  void (*line)(TextOut& out, std::string_view name, std::int64_t value);
};

std::span<const SymbolFormat> symbol_formats();
const SymbolFormat* find_symbol_format(std::string_view name);

// The name as the format writes it.
std::string written_name(const SymbolFormat& format, std::string_view name);

// The symbol file; notes about labels left out go to the run's standard
// error.
void write_symbol_file(Assembly& assembly, const SymbolFormat& format, TextOut& out);

}  // namespace tolvar
