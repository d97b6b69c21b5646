// Fields whose value is known only after the pass: label references and
// constant expressions. The pass records them; resolve_fixups fills them,
// the one recorded last first, with the origin in force at the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <deque>

#include "base/source_map.h"

namespace tolvar {

struct RunBase;
class LabelTable;

enum FixupKind : int {
  FIXUP_REL_BYTE = 0,  // "^": displacement from the byte after the field, -127..127
  FIXUP_WORD = 1,      // "$": low 16 bits of the value
  FIXUP_REL_WORD = 2,  // "%": low 16 bits of the displacement from the byte after the field
  FIXUP_BYTE = 3,      // "#": low 8 bits of a constant expression
};

struct Fixup {
  std::string operand;
  std::int32_t position;
  FixupKind kind;
  SourceSpot spot;  // where the operand stands in the source
};

class FixupList {
 public:
  void add_fixup(std::string_view operand, std::int32_t position, FixupKind kind, SourceSpot spot = {});
  void release_fixups() { records_.clear(); }
  // In recording order; resolution walks it backwards. A deque grows by
  // blocks: no doubling that copies every record to fresh pages.
  const std::deque<Fixup>& records() const { return records_; }

 private:
  std::deque<Fixup> records_;
};

// Fills every recorded field from the labels and the expressions.
void resolve_fixups(RunBase& run, const FixupList& fixups, const LabelTable& labels);

}  // namespace tolvar
