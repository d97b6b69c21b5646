// Operand expressions of the extended dialect (full build only): numbers,
// characters, names and "*" under the C operators
//   unary - ~ !, then * / %, + -, << >>, < <= > >=, == !=, &, ^, |, &&, ||
// (tightest first, all left-associative), with parentheses for grouping,
// in 32-bit signed arithmetic. A result that does not fit 32 bits, a
// division or modulo by zero and a shift by a count outside 0..31 are
// faults; the right side of && and || counts only where C evaluates it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/known_names.h"
#include "operand/evaluation.h"

namespace tolvar {

// Parentheses nest at most this deep.
inline constexpr int max_operand_nesting = 64;

// The value of `text`, which must be one expression whole.
Evaluation evaluate_expression(std::string_view text, const KnownNames& names);

// Every place p behind `at` where text[at, p) is a complete expression, its
// parentheses balanced, in order; nothing when text[at] is "(" (a leading
// parenthesis belongs to the pattern) unless `leading_parenthesis`.
void expression_ends(std::string_view text, std::size_t at, std::vector<std::size_t>& ends,
                     bool leading_parenthesis = false);

}  // namespace tolvar
