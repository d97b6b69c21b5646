// The IF blocks open at a line: which branch of each is being assembled,
// and so whether the line is assembled at all. Inside lines that are not
// assembled, IF blocks are only counted.
#pragma once

#include <vector>

#include "expansion/opening.h"

namespace tolvar {

struct Condition {
  bool outer_active = true;  // the lines around the block are assembled
  bool active = true;        // the lines of the current branch are
  bool taken = false;        // a branch was taken (or none can be)
  bool else_seen = false;
  Opening opening;
};

class Conditions {
 public:
  // True when the current line is in a branch not taken.
  bool skipping() const { return depth_ > 0 && stack_[depth_ - 1].active == false; }
  // The block opened last, or null.
  Condition* innermost() { return depth_ > 0 ? &stack_[depth_ - 1] : nullptr; }
  const Condition* innermost() const { return depth_ > 0 ? &stack_[depth_ - 1] : nullptr; }
  // A new block, inside the others: its opening is to be filled in.
  Condition& open(bool outer_active, bool active);
  void close() { --depth_; }

 private:
  // Blocks once opened stay here to be opened again, their texts' room
  // kept.
  std::vector<Condition> stack_;
  std::size_t depth_ = 0;
};

}  // namespace tolvar
