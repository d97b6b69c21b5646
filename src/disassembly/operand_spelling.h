// Writing decoded field values into a pattern's operand places. The
// operands of a line are counted over its whole text (a digit fixed in the
// pattern starts one too), and the template's operand-taking fields take
// them in order: field k fills the pattern's k-th operand place when that
// place is a marker, and a fixed place keeps its text. A "-" just before a
// marker belongs to the operand, which then needs a value of at most 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disassembly/template_decoder.h"

namespace tolvar {

// A piece of a printed line: text as it stands, or an operand whose value
// is an address (a word or relative field) and may become a label.
struct TextPiece {
  std::string text;
  std::optional<std::int32_t> address;  // set: the text may be replaced by a label of this address
  bool forward_name = false;  // the text names the address by a name defined after every line
};

struct SpelledLine {
  std::vector<TextPiece> pieces;
  std::string text() const;
};

// How values are written. A byte field's 128..255 is "$C8" or "-56" (the
// compact build's byte fields take -128..127 only). A word field's value is
// "$0012", or a name defined by an EQU line after every other line
// ("@W0012"): a name the pass meets before its definition takes a word
// form, where the number would pick a byte form ("zero page").
struct Spelling {
  bool negative_bytes = false;
  bool forward_words = false;
};
inline constexpr Spelling spellings[] = {{false, false}, {true, false}, {false, true}, {true, true}};

// The name of a word value spelt forward, and the value a name of that
// form stands for.
std::string forward_name(std::uint32_t value);
std::optional<std::int32_t> forward_name_value(std::string_view name);

// The line for `pattern` holding the fields' values; nothing when a value
// cannot stand in its place (a positive value after a fixed "-").
std::optional<SpelledLine> spell_line(std::string_view pattern, bool extended, const DecodedEntry& decoded,
                                      Spelling spelling);

// Whether a spelling writes anything of the line otherwise than the first.
bool spelling_matters(const DecodedEntry& decoded, Spelling spelling);

// "$0F", "$1234": `digits` upper-case hex digits after "$".
std::string hex_literal(std::uint32_t value, int digits);

}  // namespace tolvar
