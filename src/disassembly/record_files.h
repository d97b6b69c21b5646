// Intel HEX and S-record files: lines of hex pairs with an address and a
// checksum. Each data record's bytes are read with their addresses; the
// header, count and start records are checked and otherwise passed over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "disassembly/image_input.h"

namespace tolvar {

class Diagnostics;

std::vector<PlacedByte> read_intel_hex(Diagnostics& diag, std::string_view text, const std::string& file_name);
std::vector<PlacedByte> read_srec(Diagnostics& diag, std::string_view text, const std::string& file_name);

}  // namespace tolvar
