// Names for addresses, read from a symbol file in one of the formats
// tolvar writes: plain ("@NAME $0100"), vice ("al C:0100 .NAME"), sym
// ("00:0100 NAME") or mlb ("R:0100:NAME"; "P:" adds $8000). Each line is
// recognised by its shape; a name becomes a label of the extended dialect
// ("@" in front where the format leaves it out).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tolvar {

class Diagnostics;

// Ends the run naming the line when a line is in none of the formats, or
// its name cannot be a label. The first name given an address is kept.
std::map<std::int32_t, std::string> read_label_file(Diagnostics& diag, std::string_view text,
                                                    const std::string& file_name);

}  // namespace tolvar
