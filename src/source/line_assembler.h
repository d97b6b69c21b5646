// Assembling one source line: its label definition, the entry chosen for
// the rest, and either a built-in directive (ORG, PAD, PAD with NOP filling,
// BUILD) or the entry's template.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "codegen/encoder.h"
#include "edition.h"
#include "source/assembly.h"
#include "table/matcher.h"

namespace tolvar {

class KnownNames;

// Returns how far the position moves: the bytes placed, or for BUILD the
// distance to the new position, which may be negative. The text is
// normalised in place.
edition::LineAdvance assemble_line(Assembly& assembly, std::int32_t position, std::string& text);

// The same for a text whose spaces are normalised already, by the
// dialect's rule; the text must stay in place until the line is done.
// Inline: the pass assembles every line with it.
edition::LineAdvance assemble_normalized_line(Assembly& assembly, std::int32_t position, std::string_view text);

// What assemble_normalized_line leaves to calls. Defines the label of a
// line that begins with "@" and returns the rest.
std::string_view define_line_label(Assembly& a, std::int32_t position, std::string_view text);
// ORG, PAD, PAD with NOP filling or BUILD: how far the position moves.
std::int64_t perform_directive(Assembly& a, const TableEntry* entry, std::int32_t position,
                               std::string_view instruction, const KnownNames* names = nullptr);
// "Illegal opcode", with hints in the gnu form.
[[noreturn]] void reject_line(Assembly& a, std::string_view instruction);
// A line of the extended dialect.
edition::LineAdvance assemble_normalized_extended_line(Assembly& a, std::int32_t position, std::string_view text);

inline bool is_directive(const InstructionTable& table, const TableEntry* entry) {
  return entry == table.org_entry || entry == table.pad_entry || entry == table.pad_nop_entry ||
         entry == table.build_entry;
}

inline edition::LineAdvance assemble_normalized_line(Assembly& a, std::int32_t position, std::string_view text) {
  if (a.settings.extended) return assemble_normalized_extended_line(a, position, text);
  a.sources.enter_text(text);
  std::string_view instruction = text;
  if (instruction.starts_with('@')) instruction = define_line_label(a, position, instruction);
  while (instruction.starts_with(' ')) instruction.remove_prefix(1);
  if (instruction.empty()) return 0;

  const TableEntry* entry = find_best_entry(a.table, instruction);
  if (!entry) reject_line(a, instruction);
  a.line_entry = entry;
  std::int64_t advance = is_directive(a.table, entry) ? perform_directive(a, entry, position, instruction)
                                                      : emit_encoding(a, a.fixups, *entry, position, instruction) - position;
  return static_cast<edition::LineAdvance>(advance);
}

}  // namespace tolvar
