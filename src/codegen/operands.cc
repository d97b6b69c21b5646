#include "codegen/operands.h"

#include <algorithm>
#include <array>

#include "base/literals.h"
#include "base/label_chars.h"
#include "edition.h"

namespace tolvar {

std::size_t operand_length(std::string_view text, std::size_t start, bool extended) {
  std::size_t i = start + 1;
  if (edition::has_expressions && text[start] == '$' && i < text.size() && text[i] == '(') {
    ++i;
    for (int depth = 1; depth > 0 && i < text.size(); ++i) {
      if (text[i] == '(') ++depth;
      if (text[i] == ')') --depth;
    }
    return i - start;
  }
  if (text[start] == '@' && extended) {
    i = extended_name_end(text, i);
  } else if (text[start] == '@') {
    while (i < text.size() && is_label_char(text[i])) ++i;
  } else {
    // The digits of either base.
    while (i < text.size() && operand_chars::digits[static_cast<unsigned char>(text[i])] >= 0) ++i;
  }
  return i - start;
}

namespace {

// "<" or ">" and the operand behind it, if one starts there.
std::size_t byte_select_length(std::string_view text, std::size_t start) {
  bool inner = start + 1 < text.size() && operand_chars::classic_starts[static_cast<unsigned char>(text[start + 1])];
  return 1 + (inner ? operand_length(text, start + 1, true) : 0);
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
  const std::array<bool, 256>& starts = extended_ ? operand_chars::extended_starts : operand_chars::classic_starts;
  std::size_t size = text_.size();
  std::size_t i = from_;
  while (i < size && !starts[static_cast<unsigned char>(text_[i])]) ++i;
  if (i == size) {
    from_ = size;
    return std::nullopt;
  }
  bool selects = text_[i] == '<' || text_[i] == '>';
  std::size_t length = selects ? byte_select_length(text_, i) : operand_length(text_, i, extended_);
  from_ = i + length;
  return std::string_view(text_.data() + i, length);
}

std::optional<std::string_view> MarkedOperandCursor::next() {
  // A "$" that took nothing holds no operand.
  while (marker_ < markers_.count() && markers_.operand(text_, marker_).empty()) ++marker_;
  std::size_t size = text_.size();
  std::size_t i = from_;
  while (i < size && !operand_chars::extended_starts[static_cast<unsigned char>(text_[i])]) ++i;
  if (marker_ < markers_.count()) {
    std::string_view marked = markers_.operand(text_, marker_);
    auto begin = static_cast<std::size_t>(marked.data() - text_.data());
    std::size_t end = begin + marked.size();
    if (begin <= i) {
      ++marker_;
      from_ = end;
      return marked;
    }
    bool selects = text_[i] == '<' || text_[i] == '>';
    std::size_t length = selects ? byte_select_length(text_, i) : operand_length(text_, i, true);
    if (i + length > begin || (text_[i] == '-' && i + 1 == begin)) {
      ++marker_;
      from_ = std::max(end, i + length);
      return text_.substr(i, from_ - i);
    }
    from_ = i + length;
    return text_.substr(i, length);
  }
  if (i == size) {
    from_ = size;
    return std::nullopt;
  }
  bool selects = text_[i] == '<' || text_[i] == '>';
  std::size_t length = selects ? byte_select_length(text_, i) : operand_length(text_, i, true);
  from_ = i + length;
  return text_.substr(i, length);
}

std::optional<std::string_view> extract_marked_operand(std::string_view text, const MarkerOperands& markers, int n) {
  MarkedOperandCursor cursor(text, markers);
  std::optional<std::string_view> operand;
  for (int taken = 0; taken < n; ++taken) {
    operand = cursor.next();
    if (!operand) break;
  }
  return operand;
}

std::optional<std::string_view> extract_operand(std::string_view text, int n) { return nth_operand(text, n, false); }


}  // namespace tolvar
