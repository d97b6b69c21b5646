/*
 * Pushes an IF block, reusing a closed slot when there is one; growing the stack can invalidate
 * earlier Condition references.
 */
#include "expansion/conditions.h"

namespace tolvar {

Condition& Conditions::open(bool outer_active, bool active) {
  if (depth_ == stack_.size()) stack_.emplace_back();
  Condition& condition = stack_[depth_++];
  condition.outer_active = outer_active;
  condition.active = active;
  // A block inside skipped lines counts as taken from the start, which keeps its ELSEIF and ELSE
  // inactive.
  condition.taken = active || !outer_active;
  condition.else_seen = false;
  return condition;
}

}  // namespace tolvar
