// The instruction table: entries pairing a pattern with an encoding
// template, searched most recent first, and the four built-in directive
// entries, which the line assembler recognises by identity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "table/encoding_steps.h"
#include "table/flow_mark.h"

namespace tolvar {

class EntryIndex;

// Where an entry was written: a data file of the table and the line its
// entry starts on (file no_file for the built-in directives).
struct EntryOrigin {
  static constexpr std::uint16_t no_file = 0xFFFF;
  std::uint16_t file = no_file;
  bool extended = false;  // the file declares the extended template alphabet
  std::uint32_t line = 0;
};

struct TableEntry {
  static constexpr std::size_t pattern_chars = 30;
  static constexpr std::size_t encoding_chars = 15;
  TableEntry(std::string pattern_text, std::string encoding_text, EntryOrigin made_at, FlowMark flow_mark = FlowMark::none)
      : pattern(std::move(pattern_text)),
        encoding(std::move(encoding_text)),
        origin(made_at),
        flow(flow_mark),
        steps(compile_encoding(encoding, origin.extended)) {}
  std::string pattern;   // at most 30 characters
  std::string encoding;  // at most 15 characters
  EntryOrigin origin;
  FlowMark flow;         // what the entry does to the flow (the disassembler follows it)
  EncodingSteps steps;   // the template read once, as the encoder carries it out
};

class InstructionTable {
 public:
  InstructionTable();
  ~InstructionTable();
  InstructionTable(InstructionTable&&);
  InstructionTable& operator=(InstructionTable&&);

  // Stores the first 30 characters of the pattern and the first 15 of the
  // template; the new entry is tried before every earlier one.
  const TableEntry& add_table_entry(std::string_view pattern, std::string_view encoding, EntryOrigin origin = {},
                                    FlowMark flow = FlowMark::none);

  // The data files loaded, by the name they were given; entries name them
  // by number.
  std::uint16_t add_data_file(std::string name);
  const std::string& data_file_name(std::uint16_t file) const { return data_files_[file]; }
  std::size_t data_file_count() const { return data_files_.size(); }
  bool table_is_empty() const { return entries_.empty(); }
  // Whether an entry of a declared file holds the "&" pattern marker.
  bool holds_long_markers() const { return holds_long_markers_; }
  void release_table();

  // Creates ORG, PAD, PAD with NOP and BUILD, in that order, once per run.
  void add_builtin_directives();

  std::size_t size() const { return entries_.size(); }
  // Entry number `rank` of the search order: 0 is the most recent entry.
  const TableEntry& in_search_order(std::size_t rank) const {
    return entries_[entries_.size() - 1 - rank];
  }

  // Every entry in search order, for a range-for.
  struct SearchOrder {
    std::deque<TableEntry>::const_reverse_iterator first;
    std::deque<TableEntry>::const_reverse_iterator last;
    auto begin() const { return first; }
    auto end() const { return last; }
  };
  SearchOrder search_order() const { return SearchOrder{entries_.rbegin(), entries_.rend()}; }

  // The index of the entries as they are now; built at the first lookup
  // after the table last changed.
  const EntryIndex& search_index() const {
    if (index_) return *index_;
    return built_index();
  }

  // One of the four built-in directive entries.
  bool is_directive(const TableEntry* entry) const {
    return entry && (entry == org_entry || entry == pad_entry || entry == pad_nop_entry || entry == build_entry);
  }

  const TableEntry* org_entry = nullptr;
  const TableEntry* pad_entry = nullptr;
  const TableEntry* pad_nop_entry = nullptr;
  const TableEntry* build_entry = nullptr;

 private:
  const EntryIndex& built_index() const;

  std::deque<TableEntry> entries_;
  std::vector<std::string> data_files_;  // in load order; a deque keeps references stable
  mutable std::unique_ptr<EntryIndex> index_;  // null while out of date
  bool holds_long_markers_ = false;
};

}  // namespace tolvar
