// Constant expressions, "$(" ... ")": integer arithmetic over literals and
// labels, evaluated after the pass when every label is known. Precedence
// from loosest to tightest: "+ -", then "* / % >>", then "& | ^"; all
// left-associative; no unary operators. Computed while parsing, over one
// cursor into the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tolvar {

struct RunBase;
class LabelTable;

// Deeper nesting of parentheses ends the run; operands of at most 24
// characters never come near it.
inline constexpr int max_expression_depth = 64;

std::int32_t eval_expression(RunBase& run, const LabelTable& labels, std::string_view text);

}  // namespace tolvar
