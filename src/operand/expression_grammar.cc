/*
 * Evaluates an operand expression to a signed 32-bit value, with C's precedence of operators, and
 * separately lists the offsets where an expression could end. Parser descends recursively: binary
 * climbs the precedences, unary takes prefix signs, and primary takes parentheses and the operands
 * that primary_at recognizes. Values come back up as Evaluations, while a fault is thrown as a
 * Failure and caught in whole. A `live` flag goes down with the calls and is false in parts C
 * would not evaluate. expression_ends walks a similar grammar without computing anything.
 */
#include "operand/expression_grammar.h"

#include <cstdint>
#include <limits>

#include "base/label_chars.h"
#include "operand/primary.h"

namespace tolvar {
namespace {

enum class Op : std::uint8_t { none, mul, div, mod, add, sub, shl, shr, lt, le, gt, ge, eq, ne, band, bxor, bor, land, lor };

struct BinaryOp {
  Op op = Op::none;
  int precedence = 0;  // higher binds tighter
  std::size_t length = 0;
};

// The binary operator at text[i], if one stands there.
BinaryOp binary_op_at(std::string_view text, std::size_t i) {
  if (i >= text.size()) return {};
  char c = text[i];
  char next = i + 1 < text.size() ? text[i + 1] : '\0';
  switch (c) {
    case '*':
      return {Op::mul, 10, 1};
    case '/':
      return {Op::div, 10, 1};
    case '%':
      return {Op::mod, 10, 1};
    case '+':
      return {Op::add, 9, 1};
    case '-':
      return {Op::sub, 9, 1};
    case '<':
      if (next == '<') return {Op::shl, 8, 2};
      if (next == '=') return {Op::le, 7, 2};
      return {Op::lt, 7, 1};
    case '>':
      if (next == '>') return {Op::shr, 8, 2};
      if (next == '=') return {Op::ge, 7, 2};
      return {Op::gt, 7, 1};
    case '=':
      // A lone "=" or "!" is no binary operator, so an expression ends in front of it.
      if (next == '=') return {Op::eq, 6, 2};
      return {};
    case '!':
      if (next == '=') return {Op::ne, 6, 2};
      return {};
    case '&':
      if (next == '&') return {Op::land, 2, 2};
      return {Op::band, 5, 1};
    case '^':
      return {Op::bxor, 4, 1};
    case '|':
      if (next == '|') return {Op::lor, 1, 2};
      return {Op::bor, 3, 1};
    default:
      return {};
  }
}

// Carries a fault through all levels of the recursion at once, so no level has to check its
// operands for failure.
struct Failure {
  Evaluation evaluation;
};

class Parser {
 public:
  Parser(std::string_view text, const KnownNames& names) : text_(text), names_(names) {}

  Evaluation whole() {
    try {
      Evaluation e = binary(1, true);
      skip_spaces();
      // The whole text must be used up: anything left but spaces is a fault.
      if (i_ < text_.size()) fail_unexpected();
      return finish(e);
    } catch (const Failure& failure) {
      return failure.evaluation;
    }
  }

 private:
  [[noreturn]] void fail(std::string_view where, std::string_view message) {
    throw Failure{Evaluation::fault(where, message)};
  }
  // A character that no rule takes. Label characters right behind a number
  // make it a literal this system does not read, as elsewhere.
  [[noreturn]] void fail_unexpected() {
    // Callers make sure that i_ is inside the text. last_number_ starts as npos, which keeps this
    // test false until a number has been read. If "12" was read from "12z" and z is a label
    // character, the fault covers all of "12z".
    if (last_number_ < i_ && is_label_char(text_[i_]) && i_ == last_number_end_) {
      std::size_t end = i_;
      while (end < text_.size() && is_label_char(text_[end])) ++end;
      fail(text_.substr(last_number_, end - last_number_), operand_message::literal_too_long);
    }
    fail(text_.substr(i_, 1), operand_message::unexpected);
  }
  void skip_spaces() {
    while (i_ < text_.size() && text_[i_] == ' ') ++i_;
  }
  // Fills in what was gathered over the whole text. The results of apply are built fresh and carry
  // neither the name flag nor the place of the first unknown name, so both are kept in the parser.
  Evaluation finish(Evaluation e) {
    e.holds_name = holds_name_;
    e.bare = bare_;
    if (e.status == Evaluation::Status::later) e.where = first_later_;
    return e;
  }

  Evaluation binary(int min_precedence, bool live);
  Evaluation unary(bool live);
  Evaluation primary(bool live);
  Evaluation apply(const BinaryOp& op, std::string_view at, const Evaluation& left, const Evaluation& right,
                   bool live);

  std::string_view text_;
  const KnownNames& names_;
  std::size_t i_ = 0;
  int depth_ = 0;
  bool holds_name_ = false;
  std::string_view bare_;
  std::string_view first_later_;
  std::size_t last_number_ = std::string_view::npos;
  std::size_t last_number_end_ = 0;
};

// Narrows without a check, so a computed value has to pass fits first.
Evaluation known(std::int64_t value) {
  Evaluation e;
  e.value = static_cast<std::int32_t>(value);
  return e;
}

Evaluation later() {
  Evaluation e;
  e.status = Evaluation::Status::later;
  return e;
}

bool fits(std::int64_t value) {
  return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// Reads operators that bind at least as tightly as min_precedence. The right side is read one
// level higher, which groups equals from the left: in 8-3-2 the right side of the first minus
// takes only 3, giving 5, and the loop goes on to 3.
Evaluation Parser::binary(int min_precedence, bool live) {
  Evaluation left = unary(live);
  for (;;) {
    std::size_t before = i_;
    skip_spaces();
    BinaryOp op = binary_op_at(text_, i_);
    if (op.op == Op::none || op.precedence < min_precedence) {
      i_ = before;
      return left;
    }
    std::string_view at = text_.substr(i_, op.length);
    i_ += op.length;
    // The right side of && and || counts only where C evaluates it.
    bool right_live = live;
    // The right side is still parsed, so its syntax must be sound, but its arithmetic faults are
    // dropped: 0 && 1/0 is 0. A left side not known yet leaves the right side live.
    if (left.known() && op.op == Op::land && left.value == 0) right_live = false;
    if (left.known() && op.op == Op::lor && left.value != 0) right_live = false;
    Evaluation right = binary(op.precedence + 1, right_live);
    left = apply(op, at, left, right, live);
  }
}

Evaluation Parser::apply(const BinaryOp& op, std::string_view at, const Evaluation& left, const Evaluation& right,
                         bool live) {
  // These two come before the test for known operands, so a left side that decides the answer
  // gives it even when the right side waits for a name.
  if (op.op == Op::land && left.known() && left.value == 0) return known(0);
  if (op.op == Op::lor && left.known() && left.value != 0) return known(1);
  if (!live) return known(0);
  bool divides = op.op == Op::div || op.op == Op::mod;
  // Needs only the right side, so a division by a known zero fails at once even while the left
  // side is not known yet. The shift count below is treated alike.
  if (divides && right.known() && right.value == 0) {
    fail(at, op.op == Op::div ? operand_message::division_by_zero : operand_message::modulo_by_zero);
  }
  bool shifts = op.op == Op::shl || op.op == Op::shr;
  if (shifts && right.known() && (right.value < 0 || right.value > 31)) fail(at, operand_message::shift_count);
  if (!left.known() || !right.known()) return later();
  // In 64 bits no operation on two 32-bit values can overflow, the widest shift included, so the
  // range is checked once, after the switch. The lowest value divided by -1 gives 2147483648,
  // which is then reported as an overflow.
  std::int64_t x = left.value;
  std::int64_t y = right.value;
  std::int64_t result = 0;
  switch (op.op) {
    case Op::mul: result = x * y; break;
    case Op::div: result = x / y; break;
    case Op::mod: result = x % y; break;
    case Op::add: result = x + y; break;
    case Op::sub: result = x - y; break;
    // Multiplying keeps the sign and the lost bits in view: -1 << 31 is -2147483648 and fits,
    // while 1 << 31 is 2147483648 and is an overflow.
    case Op::shl: result = x * (std::int64_t{1} << y); break;
    case Op::shr: result = x >> y; break;
    case Op::lt: result = x < y; break;
    case Op::le: result = x <= y; break;
    case Op::gt: result = x > y; break;
    case Op::ge: result = x >= y; break;
    case Op::eq: result = x == y; break;
    case Op::ne: result = x != y; break;
    case Op::band: result = x & y; break;
    case Op::bxor: result = x ^ y; break;
    case Op::bor: result = x | y; break;
    case Op::land: result = (x != 0 && y != 0); break;
    case Op::lor: result = (x != 0 || y != 0); break;
    case Op::none: break;
  }
  if (!fits(result)) fail(at, operand_message::overflow);
  return known(result);
}

Evaluation Parser::unary(bool live) {
  skip_spaces();
  char c = i_ < text_.size() ? text_[i_] : '\0';
  // A "-" is first offered to primary_at, which may take it as part of an operand; only when it
  // finds none is the sign a negation applied to what follows.
  bool is_unary = c == '~' || c == '!' || (c == '-' && primary_at(text_, i_).kind == PrimaryKind::none);
  if (!is_unary) return primary(live);
  std::string_view at = text_.substr(i_, 1);
  ++i_;
  Evaluation operand = unary(live);
  if (!operand.known()) return operand;
  std::int64_t x = operand.value;
  // Computed in 64 bits because negating -2147483648 does not fit in 32; in a part that is not
  // live that gives 0 instead of a fault.
  std::int64_t result = c == '-' ? -x : c == '~' ? ~x : (x == 0 ? 1 : 0);
  if (!fits(result)) {
    if (!live) return known(0);
    fail(at, operand_message::overflow);
  }
  return known(result);
}

Evaluation Parser::primary(bool live) {
  skip_spaces();
  if (i_ < text_.size() && text_[i_] == '(') {
    std::size_t open = i_;
    // Bounds the recursion through parentheses. depth_ goes down again only at a matching ")",
    // which is enough because a fault abandons the parser.
    if (++depth_ > max_operand_nesting) fail(text_.substr(open, 1), operand_message::nested);
    ++i_;
    Evaluation inner = binary(1, live);
    skip_spaces();
    if (i_ >= text_.size()) fail(text_.substr(open, 1), operand_message::unclosed);
    if (text_[i_] != ')') fail_unexpected();
    ++i_;
    --depth_;
    return inner;
  }
  Primary p = primary_at(text_, i_);
  if (p.kind == PrimaryKind::none || p.kind == PrimaryKind::constant_expression) {
    // At the end of the text the fault is laid on the last character, so "3+" points at "+"; for
    // an empty text the place is empty.
    if (i_ >= text_.size()) fail(text_.substr(text_.empty() ? 0 : text_.size() - 1), operand_message::operand_expected);
    // An operator or ")" where an operand belongs gets the clearer message: "3+*4" faults the "*",
    // "()" the ")".
    if (binary_op_at(text_, i_).op != Op::none || text_[i_] == ')') {
      fail(text_.substr(i_, 1), operand_message::operand_expected);
    }
    fail_unexpected();
  }
  std::size_t start = i_;
  Evaluation e = primary_value(text_, start, p, names_);
  i_ = p.end;
  // Remembered for fail_unexpected, which needs to know whether the character it stops at touches
  // a number.
  if (p.kind == PrimaryKind::number || p.kind == PrimaryKind::bare) last_number_ = start, last_number_end_ = p.end;
  // In a part that is not live a faulty operand becomes 0 and returns before the notes below are
  // made, so it leaves no name or bare sign behind.
  if (e.failed()) {
    if (live) throw Failure{e};
    return known(0);
  }
  holds_name_ = holds_name_ || e.holds_name;
  // Only the first bare sign is kept, as is the first unknown name below.
  if (!e.bare.empty() && bare_.empty()) bare_ = e.bare;
  if (e.status == Evaluation::Status::later && first_later_.empty()) first_later_ = e.where;
  return e;
}

}  // namespace

Evaluation evaluate_expression(std::string_view text, const KnownNames& names) { return Parser(text, names).whole(); }

// Appends, in rising order, each offset where a complete expression that starts at `at` could
// stop. "1+2" gives 1 and 3; "(1)+2" gives 3 and 5 with leading_parenthesis and nothing without
// it. Ends found before the walk stops remain in the list.
void expression_ends(std::string_view text, std::size_t at, std::vector<std::size_t>& ends, bool leading_parenthesis) {
  if (at >= text.size() || (text[at] == '(' && !leading_parenthesis)) return;
  std::size_t i = at;
  int depth = 0;
  bool want_operand = true;
  while (i < text.size()) {
    if (want_operand) {
      // Steps over a single space, and none at the very start, whereas Parser skips any run of
      // them. A text with wider gaps can therefore be evaluated but yields no end beyond the gap.
      if (i > at && text[i] == ' ') ++i;
      if (i >= text.size()) return;
      char c = text[i];
      if (c == '(') {
        if (++depth > max_operand_nesting) return;
        ++i;
        continue;
      }
      Primary p = primary_at(text, i);
      if (p.kind == PrimaryKind::none && (c == '-' || c == '~' || c == '!')) {
        ++i;
        continue;
      }
      if (p.kind == PrimaryKind::none || p.kind == PrimaryKind::constant_expression) return;
      i = p.end;
      want_operand = false;
      // Inside an open parenthesis the expression is not complete, so an end counts only at depth
      // 0.
      if (depth == 0) ends.push_back(i);
      continue;
    }
    std::size_t after = i < text.size() && text[i] == ' ' ? i + 1 : i;
    // A ")" with nothing open falls through to binary_op_at, which finds no operator there, and
    // the walk stops in front of it.
    if (after < text.size() && text[after] == ')' && depth > 0) {
      i = after + 1;
      if (--depth == 0) ends.push_back(i);
      continue;
    }
    BinaryOp op = binary_op_at(text, after);
    if (op.op == Op::none) return;
    i = after + op.length;
    want_operand = true;
  }
}

}  // namespace tolvar
