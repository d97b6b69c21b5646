#include "codegen/values.h"

#include "base/known_names.h"
#include "base/literals.h"
#include "base/run_base.h"
#include "edition.h"
#include "operand/operand_value.h"

namespace tolvar {

Evaluation evaluate_checked(RunBase& a, const KnownNames& names, std::string_view operand) {
  Evaluation e = evaluate_operand(operand, names);
  if (e.failed()) fail_operand(a.diag, e);
  if (!e.bare.empty()) require_digits(a, a.settings.strict, e.bare);
  return e;
}

std::optional<std::int32_t> value_known_now(RunBase& a, const KnownNames& names, std::string_view operand) {
  std::string_view inner = is_byte_select(operand) ? operand.substr(1) : operand;
  if (starts_expression(inner)) return std::nullopt;
  Evaluation e = evaluate_checked(a, names, operand);
  if (!e.known()) return std::nullopt;
  return e.value;
}

std::int32_t value_required_now(RunBase& a, const KnownNames& names, const LabelTable& labels,
                                std::string_view operand) {
  if constexpr (edition::has_expressions) {
    std::string_view inner = is_byte_select(operand) ? operand.substr(1) : operand;
    if (starts_expression(inner)) {
      std::int32_t value = edition::expression_evaluator(a, labels, inner);
      return inner.size() == operand.size() ? value : selected_byte(operand[0], value);
    }
  }
  Evaluation e = evaluate_checked(a, names, operand);
  if (!e.known()) a.diag.fatal_showing(e.where, "Name not defined on an earlier line");
  return e.value;
}

}  // namespace tolvar
