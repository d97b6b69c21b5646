// Fuzz target: the constant-expression evaluator over a run with a few
// labels. The first byte chooses: bit 0 quiet mode, bit 1 no labels at all,
// bit 2 the rest is the body between "$(" and ")" (otherwise the whole
// operand). A value must not change when the body is put in parentheses or
// followed by "+0"; an error must be one of the evaluator's, shown once.
// With bit 3 the rest is an operand of the extended dialect instead: the
// same two rules hold for its value, a fault is one of the operand
// language's at a part of the text, the matcher's reading of an operand
// that evaluates ends at its end, and one that ends there is no syntax
// fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "base/known_names.h"
#include "operand/expression_grammar.h"
#include "operand/operand_value.h"
#include "source/assembly.h"
#include "symbols/expression.h"

namespace {

struct Outcome {
  std::optional<std::int32_t> value;
  std::string message;
  std::string out;
  std::string err;
  bool operator==(const Outcome&) const = default;
};

[[noreturn]] void broken(const char* rule, std::string_view text, const Outcome& outcome) {
  std::fprintf(stderr, "fuzz invariant broken: %s\ntext |%.*s|\nmessage %s\nerr %s\n", rule,
               static_cast<int>(text.size()), text.data(), outcome.message.c_str(), outcome.err.c_str());
  std::abort();
}

bool is_evaluator_message(std::string_view message) {
  for (std::string_view known :
       {"Why are we parsing this constant expression?", "Mismatched constant expression",
        "Unterminated constant expression", "Weird constant expression",
        "Missing operand in constant expression", "Unknown label in constant expression",
        "Division by zero in constant expression", "Constant expression nested too deeply",
        "Numeric literal too long"})
    if (message == known) return true;
  return false;
}

Outcome evaluate(std::string_view text, unsigned flags) {
  tolvar::Assembly a;
  a.settings.quiet = flags & 1;
  if (!(flags & 2)) {
    a.labels.define_label(a.diag, "@A", 0x100);
    a.labels.define_label(a.diag, "@B", -5);
    a.labels.define_label(a.diag, "@MAX", std::numeric_limits<std::int32_t>::max());
    a.labels.define_label(a.diag, "@MIN", std::numeric_limits<std::int32_t>::min());
    a.labels.define_label(a.diag, "@_~?#9", 0);
  }
  Outcome outcome;
  try {
    outcome.value = tolvar::eval_expression(a, a.labels, text);
  } catch (const tolvar::FatalError& error) {
    outcome.message = error.message;
  }
  outcome.out = a.diag.out;
  outcome.err = a.diag.err;
  tolvar::release_all(a);
  return outcome;
}

void check(std::string_view text, unsigned flags, const Outcome& outcome) {
  if (outcome != evaluate(text, flags)) broken("the same text gives the same outcome", text, outcome);
  if (!outcome.out.empty()) broken("nothing on standard output outside debug-piped mode", text, outcome);
  if (outcome.value) {
    if (!outcome.err.empty()) broken("a value comes without a diagnostic", text, outcome);
    return;
  }
  if (!is_evaluator_message(outcome.message)) broken("an error is one of the evaluator's", text, outcome);
  // Shown, if anything: the whole operand, a label name or a literal of it.
  std::string_view err = outcome.err;
  if (err.empty()) return;
  constexpr std::string_view head = "Line: |", tail = "|\n";
  bool one_line = err.size() >= head.size() + tail.size() && err.starts_with(head) && err.ends_with(tail);
  std::string_view shown = one_line ? err.substr(head.size(), err.size() - head.size() - tail.size()) : "";
  if (!one_line || text.find(shown) == std::string_view::npos) {
    broken("an error shows one text of the operand", text, outcome);
  }
}

// A few names and a line address, or none of them.
class FuzzNames : public tolvar::KnownNames {
 public:
  explicit FuzzNames(bool none) : none_(none) {}
  std::optional<std::int32_t> value_of(std::string_view name) const override {
    if (none_) return std::nullopt;
    if (name == "@A") return 0x100;
    if (name == "@B") return -5;
    if (name == "@MAX") return std::numeric_limits<std::int32_t>::max();
    if (name == "@MIN") return std::numeric_limits<std::int32_t>::min();
    return std::nullopt;
  }
  std::optional<std::int32_t> line_address() const override {
    return none_ ? std::nullopt : std::optional<std::int32_t>(0x8000);
  }

 private:
  bool none_;
};

bool is_operand_message(std::string_view message) {
  namespace m = tolvar::operand_message;
  for (std::string_view known :
       {m::literal_too_long, m::unknown_escape, m::operand_expected, m::unclosed, m::unexpected, m::division_by_zero,
        m::modulo_by_zero, m::overflow, m::shift_count, m::nested, std::string_view("Operand expected after <"),
        std::string_view("Operand expected after >")})
    if (message == known) return true;
  return false;
}

[[noreturn]] void broken_operand(const char* rule, std::string_view text, const tolvar::Evaluation& e) {
  std::fprintf(stderr, "fuzz invariant broken: %s\ntext |%.*s|\nmessage %.*s\n", rule, static_cast<int>(text.size()),
               text.data(), static_cast<int>(e.message.size()), e.message.data());
  std::abort();
}

bool same(const tolvar::Evaluation& x, const tolvar::Evaluation& y) {
  return x.status == y.status && (!x.known() || x.value == y.value);
}

bool inside(std::string_view part, std::string_view text) {
  return part.data() >= text.data() && part.data() + part.size() <= text.data() + text.size();
}

void check_operand(const std::string& text, unsigned flags) {
  FuzzNames names(flags & 2);
  tolvar::Evaluation e = tolvar::evaluate_operand(text, names);
  if (!same(e, tolvar::evaluate_operand(text, names))) broken_operand("the same text, the same outcome", text, e);
  if (e.failed()) {
    if (!is_operand_message(e.message)) broken_operand("a fault is one of the operand language's", text, e);
    if (!inside(e.where, text)) broken_operand("a fault points into the text", text, e);
  }
  if (!e.failed() && !inside(e.where, text) && !e.where.empty()) broken_operand("a name points into the text", text, e);
  // The matcher's reading: the whole text is one of its ends exactly when
  // the text is one expression (a leading "(" belongs to a pattern).
  if (text.empty() || text[0] == '(' || text[0] == '<' || text[0] == '>' || text.starts_with("$(")) return;
  // Lines reach the matcher with single spaces between words only.
  if (text.front() == ' ' || text.back() == ' ' || text.find("  ") != std::string::npos) return;
  std::vector<std::size_t> ends;
  tolvar::expression_ends(text, 0, ends);
  bool whole = !ends.empty() && ends.back() == text.size();
  bool syntax = e.failed() && (e.message == tolvar::operand_message::operand_expected ||
                               e.message == tolvar::operand_message::unclosed ||
                               e.message == tolvar::operand_message::unexpected ||
                               e.message == tolvar::operand_message::literal_too_long ||
                               e.message == tolvar::operand_message::nested);
  // A fault of a value may come before the text is read to its end.
  if (whole && syntax && e.message != tolvar::operand_message::literal_too_long) {
    broken_operand("a reading that ends at the whole text is an expression", text, e);
  }
  if (!e.failed() && !whole) broken_operand("an expression is read to its end", text, e);
  if (!e.known() || !whole) return;
  if (!same(e, tolvar::evaluate_operand(text + "+0", names))) broken_operand("adding 0 keeps the value", text, e);
  tolvar::Evaluation nested = tolvar::evaluate_operand("(" + text + ")", names);
  if (!same(e, nested) && nested.message != tolvar::operand_message::nested) {
    broken_operand("parentheses keep the value", text, nested);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  unsigned flags = static_cast<unsigned char>(bytes.front());
  std::string body(bytes.substr(1));
  if (flags & 8) {
    check_operand(body, flags);
    return 0;
  }
  bool wrapped = flags & 4;
  std::string text = wrapped ? "$(" + body + ")" : body;

  Outcome outcome = evaluate(text, flags);
  check(text, flags, outcome);
  if (!wrapped || !outcome.value) return 0;

  Outcome nested = evaluate("$((" + body + "))", flags);
  bool too_deep = nested.message == "Constant expression nested too deeply";
  if (nested.value != outcome.value && !too_deep) broken("parentheses keep the value", text, nested);
  Outcome plus_zero = evaluate("$(" + body + "+0)", flags);
  if (plus_zero.value != outcome.value) broken("adding 0 keeps the value", text, plus_zero);
  return 0;
}
