#include "codegen/operands.h"

#include "codegen/literals.h"
#include "table/label_chars.h"

namespace tolvar {
namespace {

constexpr std::string_view operand_start_chars = "0123456789-@$";

// Length of the operand that begins at `start`.
std::size_t operand_length(std::string_view text, std::size_t start) {
  std::size_t i = start;
  if (starts_expression(text.substr(start))) {
    i += 2;
    for (int depth = 1; depth > 0 && i < text.size(); ++i) {
      if (text[i] == '(') ++depth;
      if (text[i] == ')') --depth;
    }
  } else if (text[start] == '@') {
    for (++i; i < text.size() && is_label_char(text[i]); ++i) {
    }
  } else {
    for (++i; i < text.size() && digit_value(text[i]) >= 0; ++i) {
    }
  }
  return i - start;
}

}  // namespace

std::optional<std::string_view> extract_operand(std::string_view text, int n) {
  std::size_t i = 0;
  std::string_view operand;
  for (int taken = 0; taken < n; ++taken) {
    i = text.find_first_of(operand_start_chars, i);
    if (i == std::string_view::npos) return std::nullopt;
    operand = text.substr(i, operand_length(text, i));
    i += operand.size();
  }
  return operand;
}

}  // namespace tolvar
