// The Expander's IF, IFDEF, IFNDEF, ELSEIF, ELSE and ENDIF lines.
#include <string>

#include "base/label_chars.h"
#include "base/run_base.h"
#include "codegen/values.h"
#include "expansion/expander.h"
#include "expansion/macro_names.h"
#include "symbols/labels.h"

namespace tolvar {

// IF and ELSEIF hold for a value other than zero, negative ones included. IFDEF and IFNDEF compute
// no value: they look the name up among the labels or the macros as those tables stand at this
// line.
bool Expander::condition_holds(Directive directive, const LineParts& parts) {
  std::string_view operand = parts.operand;
  if (operand.empty()) run_.diag.fatal_showing(parts.word, "Missing operand");
  if (directive == Directive::if_value || directive == Directive::else_if) return value_now(operand) != 0;
  bool defined = false;
  // The name has to run to the end of the operand, so a lone '@' or a name with text after it is
  // not looked up as a label.
  if (operand.starts_with('@') && operand.size() > 1 && extended_name_end(operand, 1) == operand.size()) {
    defined = labels_.find_label(operand) != nullptr;
  } else if (is_macro_name(operand)) {
    defined = macros_.find(operand) != nullptr;
  } else {
    run_.diag.fatal_showing(operand, std::string(directive_name(directive)) + " needs a name");
  }
  return directive == Directive::if_defined ? defined : !defined;
}

// Finds the block that an ELSEIF, ELSE or ENDIF belongs to. Levels must be equal, so a line of an
// inner file or expansion cannot continue or close an IF opened outside it. The reference points
// into the stack of conditions and may dangle once another block is opened.
Condition& Expander::matching_condition(Directive directive, const LineParts& parts, std::size_t files) {
  Condition* condition = conditions_.innermost();
  if (!condition || !(condition->opening.level == level(files))) {
    run_.diag.fatal_showing(parts.word, std::string(directive_name(directive)) + " without IF");
  }
  bool alone = directive == Directive::else_branch || directive == Directive::endif;
  if (alone && !parts.operand.empty()) run_.diag.fatal_showing(parts.operand, "Unexpected operand");
  // This catches a second ELSE as well as an ELSEIF after ELSE.
  if (directive != Directive::endif && condition->else_seen) {
    run_.diag.fatal_showing(parts.word, std::string(directive_name(directive)) + " after ELSE");
  }
  return *condition;
}

void Expander::take_conditional(Directive directive, const LineParts& parts, std::string_view text,
                                std::size_t files) {
  bool skipping = conditions_.skipping();
  switch (directive) {
    case Directive::if_value:
    case Directive::if_defined:
    case Directive::if_not_defined: {
      // Inside lines not assembled an IF is counted, never evaluated.
      bool active = !skipping && condition_holds(directive, parts);
      // For an IF in skipped lines this is open(false, false), which marks the block as taken, so
      // none of its later branches can become active.
      fill_opening(conditions_.open(!skipping, active).opening, parts, text, files);
      return;
    }
    case Directive::else_if: {
      Condition& condition = matching_condition(directive, parts, files);
      // The order of the tests matters: once a branch was taken, && stops before condition_holds,
      // and the operand is neither evaluated nor checked.
      bool active = condition.outer_active && !condition.taken && condition_holds(directive, parts);
      condition.active = active;
      condition.taken = condition.taken || active;
      return;
    }
    case Directive::else_branch: {
      Condition& condition = matching_condition(directive, parts, files);
      condition.else_seen = true;
      // Worked out before taken is set below, or no ELSE would ever be active. After a false IF in
      // assembled lines, outer_active is true and taken false, so the ELSE branch is assembled.
      condition.active = condition.outer_active && !condition.taken;
      condition.taken = true;
      return;
    }
    default:
      matching_condition(directive, parts, files);
      conditions_.close();
      return;
  }
}

}  // namespace tolvar
