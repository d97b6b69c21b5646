// Strict mode's checks of what the format otherwise cuts without a word: a
// value too wide for its field, a literal without digits, and a byte placed
// over one that an earlier line placed (after BUILD moved back). Without
// --strict they cost nothing. A signed byte field, which only a declared
// data file has, is checked in every run: outside -128..127 a warning, in
// strict mode an error.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/source_map.h"

namespace tolvar {

struct RunBase;

// Which line placed each byte of the image, kept in strict mode only.
class Placements {
 public:
  // Records that the current line places `width` bytes from `position`
  // (a field that the image holds); a byte that an earlier line placed ends
  // the run.
  void claim(RunBase& run, bool strict, std::int64_t position, int width) {
    if (strict) claim_strictly(run, position, width);
  }
  // Notes the bytes placed at or past `length`, which a BUILD back left out
  // of the image (strict mode; nothing otherwise).
  void note_left_out(RunBase& run, std::int32_t length) const;

 private:
  void claim_strictly(RunBase& run, std::int64_t position, int width);
  std::vector<SourceSpot> placed_by_;  // line 0: not placed yet
  std::int64_t end_ = 0;                // past the last byte placed
};

// A byte field holds -128..255, a word field -32768..65535 and a 24-bit
// field -8388608..16777215 without losing bits. In strict mode a value outside ends the run, pointing at the
// operand.
// Inline up to the flag test, so that a run without --strict pays one test.
void require_field_fits_strictly(RunBase& run, std::string_view operand, std::int64_t value, int width);
inline void require_field_fits(RunBase& run, bool strict, std::string_view operand, std::int64_t value, int width) {
  if (strict) require_field_fits_strictly(run, operand, value, width);
}

// "$" alone and "-" alone are literals of the value 0 (in "-$05" the "-" is
// one of them and "$05" the next operand). In strict mode taking one for a
// value ends the run, pointing at it.
void require_digits_strictly(RunBase& run, std::string_view literal);
inline void require_digits(RunBase& run, bool strict, std::string_view literal) {
  if (strict && literal.size() == 1 && (literal[0] == '$' || literal[0] == '-')) require_digits_strictly(run, literal);
}

// A signed byte field holds -128..127; outside, strict mode ends the run and
// any other run warns and keeps the low 8 bits. "<X" and ">X" choose a byte
// themselves and are placed without a word.
void report_signed_byte(RunBase& run, std::string_view operand, std::int64_t value);
inline void check_signed_byte(RunBase& run, std::string_view operand, std::int64_t value) {
  if (value < -128 || value > 127) report_signed_byte(run, operand, value);
}

}  // namespace tolvar
