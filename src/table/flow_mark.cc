/*
 * Reads a mark from its exact, lower-case word and sorts marks by where the flow goes next.
 */
#include "table/flow_mark.h"

namespace tolvar {

std::optional<FlowMark> flow_mark_named(std::string_view word) {
  if (word == "jump") return FlowMark::jump;
  if (word == "branch") return FlowMark::branch;
  if (word == "call") return FlowMark::call;
  if (word == "return") return FlowMark::ret;
  if (word == "indirect") return FlowMark::indirect;
  return std::nullopt;
}

bool flow_goes_on(FlowMark mark) {
  // A list of exclusions: a mark added to the enum would go on unless it is named here.
  return mark != FlowMark::jump && mark != FlowMark::ret && mark != FlowMark::indirect;
}

bool flow_follows_operands(FlowMark mark) {
  return mark == FlowMark::jump || mark == FlowMark::branch || mark == FlowMark::call;
}

}  // namespace tolvar
