// What the command line asks of the disassembler: the image to read, how
// to read it, and how to print the program made from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvar {

struct DisassemblyRequest {
  std::string image_path;            // "--disassemble": empty for none
  std::string input_format;          // "--input-format": bin, ihex or srec; empty to recognise it
  std::optional<std::int32_t> origin;  // "--origin": where a binary image starts (default 0)
  std::string labels_path;           // "--labels": names for addresses
  std::string ranges_path;           // "--ranges": what the bytes are
  std::vector<std::int32_t> entries;  // "--entry": where the flow starts, in order given
  bool addresses = true;             // "--no-addresses" clears it
};

}  // namespace tolvar
