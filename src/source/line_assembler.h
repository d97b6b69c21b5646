// Assembling one source line: its label definition, the entry chosen for
// the rest, and either a built-in directive (ORG, PAD, PAD with NOP filling,
// BUILD) or the entry's template.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "edition.h"
#include "source/assembly.h"

namespace tolvar {

// Returns how far the position moves: the bytes placed, or for BUILD the
// distance to the new position, which may be negative. The text is
// normalised in place.
edition::LineAdvance assemble_line(Assembly& assembly, std::int32_t position, std::string& text);

// The same for a text whose spaces are normalised already, by the
// dialect's rule; the text must stay in place until the line is done.
edition::LineAdvance assemble_normalized_line(Assembly& assembly, std::int32_t position, std::string_view text);

}  // namespace tolvar
