// What the bytes of an image are, from a ranges file: one range a line,
// "START END ROLE" (END included; addresses as "$1234", "0x1234" or
// decimal), ROLE one of code, bytes, words, text and skip; "#" starts a
// comment, and a line of nothing but spaces and a comment is passed over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

class Diagnostics;

enum class ByteRole : std::uint8_t {
  code,   // read as instructions, one after the other
  flow,   // code where the flow from an entry point reaches it, else bytes
  bytes,  // DB lines of byte values
  words,  // DW lines of words in the byte order in force
  text,   // DB lines of strings
  skip,   // left out: DS lines, which assemble to zeros
};

struct ByteRange {
  std::int32_t first = 0;
  std::int32_t last = 0;
  ByteRole role = ByteRole::code;
};

// Ends the run naming the line of a line that is no range, a range that
// ends before it starts, or one that overlaps an earlier range.
std::vector<ByteRange> read_range_file(Diagnostics& diag, std::string_view text, const std::string& file_name);

}  // namespace tolvar
