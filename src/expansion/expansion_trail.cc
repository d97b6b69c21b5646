/*
 * Finds the expansions a fix-up was made in. Each mark covers the fix-ups from its first number up
 * to the next mark's and names a range of steps_. The lookup is a binary search, so marks must be
 * recorded in rising order.
 */
#include "expansion/expansion_trail.h"

#include <algorithm>

#include "base/diagnostics.h"

namespace tolvar {

std::string expansion_note(const ExpansionStep& step) {
  if (!step.macro.empty()) return "in expansion of macro '" + std::string(step.macro) + "'";
  return "in REPT round " + std::to_string(step.round + 1) + " of " + std::to_string(step.rounds);
}

void ExpansionTrail::keep_names(std::size_t start) {
  for (std::size_t k = start; k < steps_.size(); ++k) {
    std::string_view& name = steps_[k].macro;
    if (name.empty()) continue;
    auto known = kept_.find(name.data());
    // The deque never moves its strings when it grows, so views of earlier names stay valid.
    if (known == kept_.end()) known = kept_.emplace(name.data(), names_.emplace_back(name)).first;
    name = known->second;
  }
}

// With marks starting at 0, 5 and 9, fix-up 7 finds 9 and steps back to 5. A fix-up before the
// first mark gives null.
const ExpansionTrail::Mark* ExpansionTrail::mark_of(std::size_t fixup) const {
  auto after = std::upper_bound(marks_.begin(), marks_.end(), fixup,
                                [](std::size_t index, const Mark& mark) { return index < mark.first; });
  return after == marks_.begin() ? nullptr : &*(after - 1);
}

void ExpansionTrail::note_fixup(Diagnostics& diag, std::size_t fixup) const {
  const Mark* mark = mark_of(fixup);
  if (!mark) return;
  for (std::size_t k = mark->steps_start; k < mark->steps_end; ++k) {
    diag.note_at(steps_[k].spot, steps_[k].length, expansion_note(steps_[k]));
  }
}

std::optional<SourceSpot> ExpansionTrail::outermost_call(std::size_t fixup) const {
  const Mark* mark = mark_of(fixup);
  if (!mark || mark->steps_end == mark->steps_start) return std::nullopt;
  // Steps are stored innermost first, so the last of the range is the outermost.
  return steps_[mark->steps_end - 1].spot;
}

}  // namespace tolvar
