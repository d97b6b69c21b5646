#include "table/instruction_table.h"

#include "base/diagnostics.h"
#include "table/entry_index.h"
#include "table/pattern_markers.h"

namespace tolvar {

InstructionTable::InstructionTable() = default;
InstructionTable::~InstructionTable() = default;
InstructionTable::InstructionTable(InstructionTable&&) = default;
InstructionTable& InstructionTable::operator=(InstructionTable&&) = default;

const EntryIndex& InstructionTable::built_index() const {
  index_ = checked_alloc([&] { return std::make_unique<EntryIndex>(*this); });
  return *index_;
}

const TableEntry& InstructionTable::add_table_entry(std::string_view pattern, std::string_view encoding,
                                                    EntryOrigin origin, FlowMark flow) {
  index_.reset();
  holds_long_markers_ = holds_long_markers_ || (origin.extended && holds_long_marker(pattern.substr(0, TableEntry::pattern_chars)));
  return checked_alloc([&]() -> const TableEntry& {
    return entries_.emplace_back(std::string(pattern.substr(0, TableEntry::pattern_chars)),
                                 std::string(encoding.substr(0, TableEntry::encoding_chars)), origin, flow),
           entries_.back();
  });
}

std::uint16_t InstructionTable::add_data_file(std::string name) {
  checked_alloc([&] { data_files_.push_back(std::move(name)); });
  return static_cast<std::uint16_t>(data_files_.size() - 1);
}

void InstructionTable::add_builtin_directives() {
  org_entry = &add_table_entry("ORG $", ".");
  pad_entry = &add_table_entry("PAD $", ".");
  pad_nop_entry = &add_table_entry("PAD $, NOP", ".");
  build_entry = &add_table_entry("BUILD $", ".");
}

void InstructionTable::release_table() {
  index_.reset();
  entries_.clear();
  data_files_.clear();
  org_entry = pad_entry = pad_nop_entry = build_entry = nullptr;
  holds_long_markers_ = false;
}

}  // namespace tolvar
