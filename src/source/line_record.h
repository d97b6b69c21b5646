// What each source line did, recorded by the pass for the outputs that
// report on lines (the listing): where the line came from, the positions
// before and after it, the origin in force, and what kind of line it was.
// The bytes themselves stay in the code image; a record only says where
// they are. Records are kept only when an output asks for them.
#pragma once

#include <cstdint>
#include <vector>

namespace tolvar {

enum class LineKind : std::uint8_t {
  blank,    // nothing but spaces or a comment
  label,    // a label definition alone
  code,     // an instruction of the table
  org,      // ORG: a new origin
  pad,      // PAD: the position moved on, nothing written
  pad_nop,  // PAD ..., NOP: the bytes passed over filled with NOPs
  build,    // BUILD: a new position
};

struct LineRecord {
  std::uint32_t line = 0;      // 1-based physical line of its file
  std::uint16_t file = 0;      // as the source map numbers files
  LineKind kind = LineKind::blank;
  std::int32_t start = 0;      // the position before the line
  std::int32_t end = 0;        // the position after it
  std::int32_t origin = 0;     // the origin in force when the line began
  std::int32_t new_origin = 0;  // the origin after it (differs for ORG)
};

struct LineRecords {
  bool wanted = false;  // set before the pass when an output needs them
  std::vector<LineRecord> lines;
};

}  // namespace tolvar
