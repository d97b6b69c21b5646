// The encoding template interpreter: walks an entry's template once and
// writes the line's bytes. Hex pairs are fixed bytes; "#", "$", "%" and "^"
// take the line's operands in order. Label and expression operands leave
// room for a fix-up; every other character is skipped.
#pragma once

#include <cstdint>
#include <string_view>

namespace tolvar {

struct RunBase;
struct TableEntry;
class Diagnostics;
class FixupList;
class KnownNames;

// The operand copy that is classified, converted and recorded.
inline constexpr std::size_t operand_copy_chars = 24;

// Returns the position after the last byte placed.
std::int32_t emit_encoding(RunBase& run, FixupList& fixups, const TableEntry& entry, std::int32_t position,
                           std::string_view text);

// The same in the extended dialect: "<X" and ">X" operands, and a byte field
// takes a known name's value.
// `classic_operands`: the choice met only operands of a classic shape
// (ExtendedChoice), which the classic cursor takes as the markers read
// them; otherwise the markers' reading is found again.
std::int32_t emit_extended_encoding(RunBase& run, FixupList& fixups, const KnownNames& names, const TableEntry& entry,
                                    std::int32_t position, std::string_view text, bool classic_operands = false);

// The n-th operand of an instruction or directive; ends the run with
// "Missing operand" when the text has none, and with "Operand too long" when
// it holds more than `limit` characters.
std::string_view take_operand(Diagnostics& diag, std::string_view text, int n, std::size_t limit);

}  // namespace tolvar
