#include "codegen/operands.h"

#include <array>

#include "base/literals.h"
#include "base/label_chars.h"

namespace tolvar {
namespace {

constexpr std::string_view operand_start_chars = "0123456789-@$";

constexpr std::string_view byte_select_chars = "<>";

constexpr std::array<bool, 256> start_table(bool extended) {
  std::array<bool, 256> table{};
  for (char c : operand_start_chars) table[static_cast<unsigned char>(c)] = true;
  if (extended) {
    for (char c : byte_select_chars) table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}
constexpr std::array<bool, 256> operand_starts = start_table(false);
constexpr std::array<bool, 256> extended_operand_starts = start_table(true);

std::size_t find_operand_start(const std::array<bool, 256>& starts, std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (starts[static_cast<unsigned char>(text[i])]) return i;
  }
  return std::string_view::npos;
}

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

// "<" or ">" and the operand behind it, if one starts there.
std::size_t byte_select_length(std::string_view text, std::size_t start) {
  bool inner = start + 1 < text.size() && operand_starts[static_cast<unsigned char>(text[start + 1])];
  return 1 + (inner ? operand_length(text, start + 1) : 0);
}

std::optional<std::string_view> nth_operand(std::string_view text, int n, bool extended) {
  OperandCursor cursor(text, extended);
  std::optional<std::string_view> operand;
  for (int taken = 0; taken < n; ++taken) {
    operand = cursor.next();
    if (!operand) break;
  }
  return operand;
}

}  // namespace

std::optional<std::string_view> OperandCursor::next() {
  std::size_t i = find_operand_start(extended_ ? extended_operand_starts : operand_starts, text_, from_);
  if (i == std::string_view::npos) {
    from_ = text_.size();
    return std::nullopt;
  }
  bool selects = text_[i] == '<' || text_[i] == '>';
  std::string_view operand = text_.substr(i, selects ? byte_select_length(text_, i) : operand_length(text_, i));
  from_ = i + operand.size();
  return operand;
}

std::optional<std::string_view> extract_operand(std::string_view text, int n) { return nth_operand(text, n, false); }

std::optional<std::string_view> extract_extended_operand(std::string_view text, int n) {
  return nth_operand(text, n, true);
}

}  // namespace tolvar
