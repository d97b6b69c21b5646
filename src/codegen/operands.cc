#include "codegen/operands.h"

#include <array>

#include "base/literals.h"
#include "base/label_chars.h"
#include "edition.h"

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

// The characters of a literal: the digits of either base.
constexpr std::array<bool, 256> literal_chars = [] {
  std::array<bool, 256> table{};
  for (char c : std::string_view("0123456789ABCDEF")) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

// Length of the operand that begins at `start`.
std::size_t operand_length(std::string_view text, std::size_t start) {
  std::size_t i = start + 1;
  if (edition::has_expressions && text[start] == '$' && i < text.size() && text[i] == '(') {
    ++i;
    for (int depth = 1; depth > 0 && i < text.size(); ++i) {
      if (text[i] == '(') ++depth;
      if (text[i] == ')') --depth;
    }
    return i - start;
  }
  const std::array<bool, 256>& chars = text[start] == '@' ? label_class::table : literal_chars;
  while (i < text.size() && chars[static_cast<unsigned char>(text[i])]) ++i;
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
  const std::array<bool, 256>& starts = extended_ ? extended_operand_starts : operand_starts;
  std::size_t size = text_.size();
  std::size_t i = from_;
  while (i < size && !starts[static_cast<unsigned char>(text_[i])]) ++i;
  if (i == size) {
    from_ = size;
    return std::nullopt;
  }
  bool selects = text_[i] == '<' || text_[i] == '>';
  std::size_t length = selects ? byte_select_length(text_, i) : operand_length(text_, i);
  from_ = i + length;
  return std::string_view(text_.data() + i, length);
}

std::optional<std::string_view> extract_operand(std::string_view text, int n) { return nth_operand(text, n, false); }

std::optional<std::string_view> extract_extended_operand(std::string_view text, int n) {
  return nth_operand(text, n, true);
}

}  // namespace tolvar
