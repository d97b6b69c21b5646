// The value of a whole operand of the extended dialect, in both builds:
// "<X" and ">X" are the low and the high byte of X; X is an expression in
// the full build, one primary (a "-" before it allowed) in the compact
// build, where anything more is a fault that names the full build.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/known_names.h"
#include "operand/evaluation.h"

namespace tolvar {

class Diagnostics;

Evaluation evaluate_operand(std::string_view operand, const KnownNames& names);

// Whether `text` is one operand whole, as a data item must be: "<" or ">"
// before one, a "$( )" expression, or an expression (full build; it may
// start with "(", since no pattern claims it) or a primary or "-" before
// one (compact build).
bool is_one_operand(std::string_view text);

// Ends the run with a failed evaluation's message at the part at fault.
[[noreturn]] void fail_operand(Diagnostics& diag, const Evaluation& failed);

// Where a rejected line holds what the full build would read as an
// operand expression (a primary, an operator and an operand behind it):
// the operator, or nothing. For the compact build's report.
std::string_view expression_operator_in(std::string_view text);

}  // namespace tolvar
