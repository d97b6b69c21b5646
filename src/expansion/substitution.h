// What a body line becomes in one expansion: each "\NAME" the text of the
// argument for parameter NAME, each "@.NAME" the expansion's own full name
// of the local label, and in a REPT body the counter the round's number.
// References are tokens: strings and character literals hold none. The
// line is written into a buffer the caller reuses, with the pieces that
// tell where each replaced text was written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/source_map.h"

namespace tolvar {

struct Macro;

// One expansion's values for the references of its body.
struct Substitutions {
  const Macro* macro = nullptr;                   // a macro's: its parameters and local labels
  std::span<const std::string> arguments;         // by parameter
  std::string expansion;                          // the macro's expansion number, as text
  std::string_view counter;                       // a REPT's: "@I", or empty for none
  std::string round;                              // the counter's value as text
};

// A reference in a body line.
struct Reference {
  enum Kind { none, parameter, local_label, counter } kind = none;
  std::size_t start = 0;   // where it starts in the line
  std::size_t length = 0;  // its characters
  std::string_view name;   // the parameter's or label's name, without "\" or "@."
};

// The first reference at `from` or after it; kind none when there is no
// more. `counter` is the REPT counter's name ("@I"), or empty.
Reference next_reference(std::string_view text, std::size_t from, std::string_view counter);

// The line with every reference replaced, into `out`, and where its text
// came from into `pieces` (`own` tells where the line's own text came
// from). False when there is nothing to replace: `out` and `pieces` are
// then untouched and the line stands as it is.
bool substitute(std::string_view text, std::span<const ReplacedPiece> own, const Substitutions& values,
                std::string& out, std::vector<ReplacedPiece>& pieces);

}  // namespace tolvar
