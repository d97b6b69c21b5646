#include "codegen/values.h"

#include "base/known_names.h"
#include "base/literals.h"
#include "base/run_base.h"
#include "edition.h"

namespace tolvar {

namespace {

// "<" or ">" with no operand behind it.
void require_selected_operand(RunBase& a, std::string_view operand) {
  if (operand.size() == 1) a.diag.fatal_showing(operand, std::string("Operand expected after ") + operand[0]);
}

}  // namespace

std::optional<std::int32_t> value_known_now(RunBase& a, const KnownNames& names, std::string_view operand) {
  if (is_byte_select(operand)) {
    require_selected_operand(a, operand);
    std::optional<std::int32_t> inner = value_known_now(a, names, operand.substr(1));
    if (!inner) return std::nullopt;
    return selected_byte(operand[0], *inner);
  }
  if (operand.starts_with('@')) return names.value_of(operand);
  if (starts_expression(operand)) return std::nullopt;
  require_digits(a, a.settings.strict, operand);
  return parse_literal(a.diag, operand);
}

std::int32_t value_required_now(RunBase& a, const KnownNames& names, const LabelTable& labels,
                                std::string_view operand) {
  if (is_byte_select(operand)) {
    require_selected_operand(a, operand);
    return selected_byte(operand[0], value_required_now(a, names, labels, operand.substr(1)));
  }
  if constexpr (edition::has_expressions) {
    if (starts_expression(operand)) return edition::expression_evaluator(a, labels, operand);
  }
  if (std::optional<std::int32_t> value = value_known_now(a, names, operand)) return *value;
  a.diag.fatal_showing(operand, "Name not defined on an earlier line");
}

}  // namespace tolvar
