// Which expansions the fix-ups of a run were made in: a fix-up whose value
// fails after the pass gets the same notes ("in expansion of macro ...")
// as an error on its line would have had. The pass tells the trail, after
// each line that made fix-ups, the expansions under way; they are kept
// once for each stretch of fix-ups made under the same ones, in one array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/source_map.h"

namespace tolvar {

class Diagnostics;

// One expansion under way: a macro call, or a REPT round.
struct ExpansionStep {
  SourceSpot spot;  // the macro's name or the REPT word on the line that began it
  std::size_t length = 0;
  std::string_view macro;        // the macro's name; empty for a REPT
  std::int64_t round = 0;        // a REPT's, from 0
  std::int64_t rounds = 0;
};

// "in expansion of macro 'NAME'" or "in REPT round 2 of 5".
std::string expansion_note(const ExpansionStep& step);

class ExpansionTrail {
 public:
  // True when the last stretch of fix-ups was made under expansions.
  bool open() const { return !marks_.empty() && marks_.back().chain != 0; }
  // True when the fix-ups made now, outside any expansion (chain 0), need
  // no record: the trail says so already.
  bool outside(std::uint64_t chain) const { return chain == 0 && (marks_.empty() || marks_.back().chain == 0); }
  // Fix-ups from number `first` on were made under the expansions that
  // `chain` numbers (0 for none); `steps(out)` appends them, innermost
  // first, when the chain is new to the trail.
  template <typename Steps>
  void record(std::size_t first, std::uint64_t chain, Steps steps) {
    if (!marks_.empty() && marks_.back().chain == chain) return;
    std::size_t start = steps_.size();
    if (chain != 0) steps(steps_);
    keep_names(start);
    marks_.push_back(Mark{first, chain, start, steps_.size()});
  }
  // Adds the notes of the expansions fix-up number `fixup` was made in.
  void note_fixup(Diagnostics& diag, std::size_t fixup) const;
  // Where the outermost of those expansions began (a line of a file), or
  // nothing when the fix-up was made outside any.
  std::optional<SourceSpot> outermost_call(std::size_t fixup) const;

 private:
  struct Mark {
    std::size_t first;
    std::uint64_t chain;
    std::size_t steps_start;  // its expansions in steps_
    std::size_t steps_end;
  };
  // The steps from `start` on name macros by the trail's own copies of
  // their names: the macros end with the pass, the trail lasts the run.
  void keep_names(std::size_t start);

  // The stretch fix-up number `fixup` was made in, or null.
  const Mark* mark_of(std::size_t fixup) const;

  std::vector<Mark> marks_;
  std::vector<ExpansionStep> steps_;
  std::deque<std::string> names_;
  std::unordered_map<const char*, std::string_view> kept_;  // a macro's name as it was to the trail's copy
};

}  // namespace tolvar
