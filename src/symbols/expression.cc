#include "symbols/expression.h"

#include <limits>

#include "base/literals.h"
#include "base/run_base.h"
#include "symbols/labels.h"
#include "base/label_chars.h"

namespace tolvar {
namespace {

class ExpressionParser {
 public:
  ExpressionParser(RunBase& run, const LabelTable& labels, std::string_view text)
      : a_(run), labels_(labels), text_(text) {}

  std::int32_t parse_sum();
  std::int32_t parse_product();
  std::int32_t parse_bitwise();
  std::int32_t parse_primary();

  bool at_end() const { return cursor >= text_.size(); }
  // The character at the cursor; NUL at the end of the text.
  char here() const { return at_end() ? '\0' : text_[cursor]; }
  [[noreturn]] void fail(std::string_view message) { a_.diag.fatal_showing(text_, message); }

  std::size_t cursor = 2;  // just behind "$("

 private:
  void skip_spaces() {
    while (here() == ' ') ++cursor;
  }
  // True when the cursor stands on an operator that a level above would
  // apply next.
  bool continues_expression() const {
    char c = here();
    bool shift = c == '>' && cursor + 1 < text_.size() && text_[cursor + 1] == '>';
    return shift || std::string_view("+-*/%&|^").find(c) != std::string_view::npos;
  }
  std::int32_t literal();
  std::int32_t label();
  std::int32_t apply_product(char op, std::int32_t left, std::int32_t right);

  RunBase& a_;
  const LabelTable& labels_;
  std::string_view text_;
  int depth_ = 0;
};

std::int32_t wrap(std::uint32_t value) { return static_cast<std::int32_t>(value); }

std::int32_t ExpressionParser::parse_sum() {
  std::int32_t value = parse_product();
  while (here() == '+' || here() == '-') {
    char op = here();
    ++cursor;
    auto left = static_cast<std::uint32_t>(value);
    auto right = static_cast<std::uint32_t>(parse_product());
    value = wrap(op == '+' ? left + right : left - right);
  }
  return value;
}

std::int32_t ExpressionParser::apply_product(char op, std::int32_t left, std::int32_t right) {
  constexpr std::int32_t most_negative = std::numeric_limits<std::int32_t>::min();
  switch (op) {
    case '*':
      return wrap(static_cast<std::uint32_t>(left) * static_cast<std::uint32_t>(right));
    case '>':
      return left >> (right & 31);
    default:
      break;
  }
  if (right == 0) fail("Division by zero in constant expression");
  // The one quotient that does not fit 32 bits wraps around to itself.
  if (left == most_negative && right == -1) return op == '/' ? most_negative : 0;
  return op == '/' ? left / right : left % right;
}

std::int32_t ExpressionParser::parse_product() {
  std::int32_t value = parse_bitwise();
  for (;;) {
    char op = here();
    if (op == '*' || op == '/' || op == '%') {
      ++cursor;
    } else if (op == '>' && cursor + 1 < text_.size() && text_[cursor + 1] == '>') {
      cursor += 2;
    } else {
      return value;
    }
    value = apply_product(op, value, parse_bitwise());
  }
}

std::int32_t ExpressionParser::parse_bitwise() {
  std::int32_t value = parse_primary();
  while (here() == '&' || here() == '|' || here() == '^') {
    char op = here();
    ++cursor;
    std::int32_t right = parse_primary();
    value = op == '&' ? (value & right) : op == '|' ? (value | right) : (value ^ right);
  }
  return value;
}

std::int32_t ExpressionParser::literal() {
  std::size_t start = cursor++;
  while (digit_value(here()) >= 0) ++cursor;
  std::string_view literal = text_.substr(start, cursor - start);
  require_digits(a_, a_.settings.strict, literal);
  return parse_literal(a_.diag, literal);
}

std::int32_t ExpressionParser::label() {
  std::size_t start = cursor++;
  while (!at_end() && is_label_char(here())) ++cursor;
  std::string_view name = text_.substr(start, cursor - start);
  if (const Label* found = labels_.find_label(name)) return found->value;
  const Label* latest = labels_.latest_label();
  if (a_.settings.quiet && latest) return latest->value;
  labels_.note_closest(a_.diag, name);
  a_.diag.fatal_showing(name, "Unknown label in constant expression");
}

std::int32_t ExpressionParser::parse_primary() {
  skip_spaces();
  if (at_end()) fail("Weird constant expression");
  std::int32_t value;
  char c = here();
  if (c == '(') {
    if (++depth_ > max_expression_depth) fail("Constant expression nested too deeply");
    ++cursor;
    value = parse_sum();
    if (here() != ')' || at_end()) fail("Mismatched constant expression");
    ++cursor;
    --depth_;
  } else if ((c >= '0' && c <= '9') || c == '$') {
    value = literal();
  } else if (c == '@') {
    value = label();
  } else if (c == ')' || continues_expression()) {
    // An operand is due here and none is written: "$()", "$(1+)", "$(-5)".
    fail("Missing operand in constant expression");
  } else {
    // A character that no level can take: the expression ends here without
    // its ")".
    fail("Mismatched constant expression");
  }
  skip_spaces();
  return value;
}

}  // namespace

std::int32_t eval_expression(RunBase& assembly, const LabelTable& labels, std::string_view text) {
  if (!text.starts_with("$(")) assembly.diag.fatal_showing(text, "Why are we parsing this constant expression?");
  ExpressionParser parser(assembly, labels, text);
  std::int32_t value = parser.parse_sum();
  if (parser.at_end() || parser.here() != ')') parser.fail("Mismatched constant expression");
  if (parser.cursor + 1 != text.size()) parser.fail("Unterminated constant expression");
  return value;
}

}  // namespace tolvar
