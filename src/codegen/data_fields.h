// The data directives of the extended dialect, tried after every table
// entry: "DB" with any number of byte values and "..." strings, "DW" with
// any number of words in the byte order in force, "DS COUNT" and
// "DS COUNT,FILL" to reserve bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvar {

struct RunBase;
class FixupList;
class KnownNames;
class LabelTable;

struct DataContext {
  RunBase& run;
  FixupList& fixups;
  const KnownNames& names;
  const LabelTable& labels;
};

// How far the position moves, or nothing when the instruction is no data
// directive.
std::optional<std::int64_t> emit_data(DataContext& context, std::int32_t position, std::string_view instruction);

}  // namespace tolvar
