// The state of one run: the common ground (options, reporting, code image)
// and the instruction table, labels and fix-ups. The pass and the driver
// work on the run they are given, so a whole run can happen in-process
// (tests, fuzzers, the browser) as often as needed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/run_base.h"
#include "expansion/expansion_trail.h"
#include "source/line_record.h"
#include "source/line_text.h"
#include "symbols/fixups.h"
#include "symbols/labels.h"
#include "symbols/local_scope.h"
#include "table/instruction_table.h"

namespace tolvar {

struct Assembly : RunBase {
  InstructionTable table;
  LabelTable labels;
  FixupList fixups;
  // Extended dialect: the file that the line just assembled includes (empty
  // for none), and the text that its errors show; the pass takes both.
  std::string include_request;
  std::string_view include_shown;
  LineRecords records;
  // Extended dialect: the scope of local labels, and the text of the line
  // being assembled as it is matched.
  LocalScope scope;
  LineText line_text;
  // The expansions each fix-up was made in, for the notes of its errors;
  // a failed fix-up's outermost call, where its failed listing ends.
  ExpansionTrail expansion_trail;
  std::optional<SourceSpot> failed_call;
  // The arguments asked for a listing and were all read: a failed run from
  // here on still writes its listing.
  bool listing_reached = false;
  // Every line has been assembled: a failure from here on (a fix-up's, a
  // byte left out) points at a line recorded before others.
  bool pass_complete = false;
  // The entry that the line being assembled chose (null for none), for the
  // line's record.
  const TableEntry* line_entry = nullptr;
};

// Empties the fix-up list, the label table and the instruction table, in
// that order.
inline void release_all(Assembly& assembly) {
  assembly.fixups.release_fixups();
  assembly.labels.release_labels();
  assembly.table.release_table();
}

}  // namespace tolvar
