// The text that a line of the extended dialect is matched in: folded to
// upper case (names, strings and character literals aside) and with every
// local name "@.NAME" written in full, "@SCOPE.NAME". Reports still point
// at the line as written, and show its pieces in the case written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/source_map.h"

namespace tolvar {

struct Assembly;

// The buffers of the line being assembled, reused from line to line.
struct LineText {
  std::string folded;
  std::string rewritten;
  std::string shown;
  std::vector<TextInsertion> insertions;
  RewrittenText rewrite;
};

// Names (labels and EQU names) of the extended dialect are at most 64
// characters long as written, "@" included; a local label's full name
// takes its scope's in front.
inline constexpr std::size_t extended_name_chars = 64;

// What a line needs before it is matched: folding (it holds a lower-case
// letter) and writing local names in full (it holds "@.").
struct LineNeeds {
  bool fold = false;
  bool local = false;
};
LineNeeds line_needs(std::string_view text);

// Prepares the normalised `text` of an extended line, which stays in place
// until the line is done: checks the length of its label's name, opens the
// scope that the label opens, folds and rewrites it into the run's buffers
// (the text itself when nothing changes) and enters it as the line's text.
// A local name before any scope ends the run with "Local label without a
// global label before it".
std::string_view prepare_extended_line(Assembly& a, std::string_view text);

}  // namespace tolvar
