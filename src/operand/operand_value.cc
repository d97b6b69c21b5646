#include "operand/operand_value.h"

#include "base/diagnostics.h"
#include "base/label_chars.h"
#include "base/literals.h"
#include "edition.h"
#include <cctype>
#include <vector>

#include "operand/primary.h"

namespace tolvar {
namespace {

bool is_operator_char(char c) { return std::string_view("+-*/%<>=!&|^").find(c) != std::string_view::npos; }

// The compact build's operand: one primary, or "-" and one.
Evaluation single_primary(std::string_view text, const KnownNames& names) {
  std::size_t start = 0;
  Primary p = primary_at(text, 0);
  bool negated = false;
  if (p.kind == PrimaryKind::none && text.starts_with('-')) {
    start = 1;
    negated = true;
    p = primary_at(text, 1);
  }
  if (p.kind == PrimaryKind::none || p.kind == PrimaryKind::constant_expression) {
    bool operation = start < text.size() && std::string_view("(~!-").find(text[start]) != std::string_view::npos;
    if (operation && start + 1 < text.size()) return Evaluation::fault(text.substr(start, 1), operand_message::need_full_build);
    return Evaluation::fault(text, operand_message::literal_too_long);
  }
  Evaluation e = primary_value(text, start, p, names);
  if (e.failed()) return e;
  std::size_t rest = p.end;
  if (rest < text.size()) {
    std::size_t op = text[rest] == ' ' && rest + 1 < text.size() ? rest + 1 : rest;
    if (is_operator_char(text[op]) && op + 1 < text.size()) {
      return Evaluation::fault(text.substr(op, 1), operand_message::need_full_build);
    }
    // Read as one literal, as the classic rule reads it.
    if (p.kind == PrimaryKind::number || p.kind == PrimaryKind::bare) {
      return Evaluation::fault(text, operand_message::literal_too_long);
    }
    return Evaluation::fault(text.substr(rest, 1), operand_message::unexpected);
  }
  if (negated) e.value = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(e.value));
  return e;
}

}  // namespace

Evaluation evaluate_operand(std::string_view operand, const KnownNames& names) {
  if (is_byte_select(operand)) {
    if (operand.size() == 1) {
      return Evaluation::fault(operand, std::string_view(operand[0] == '<' ? "Operand expected after <"
                                                                            : "Operand expected after >"));
    }
    Evaluation inner = evaluate_operand(operand.substr(1), names);
    if (inner.known()) inner.value = selected_byte(operand[0], inner.value);
    return inner;
  }
  if constexpr (edition::has_expressions) {
    // A name or a number alone, as most operands are, without the parser.
    Primary p = primary_at(operand, 0);
    bool alone = p.end == operand.size() && (p.kind == PrimaryKind::name || p.kind == PrimaryKind::number);
    if (alone) return primary_value(operand, 0, p, names);
    return edition::operand_expression_evaluator(operand, names);
  } else {
    return single_primary(operand, names);
  }
}

bool is_one_operand(std::string_view text) {
  // "<" or ">" alone: evaluating it says what is missing.
  if (text.size() == 1 && is_byte_select(text)) return true;
  std::size_t start = is_byte_select(text) ? 1 : 0;
  Primary p = primary_at(text, start);
  if (p.kind == PrimaryKind::constant_expression) return p.end == text.size();
  if constexpr (edition::has_expressions) {
    std::vector<std::size_t> ends;
    // No pattern claims a parenthesis here.
    edition::operand_expression_ends(text, start, ends, true);
    return !ends.empty() && ends.back() == text.size();
  } else {
    if (p.kind == PrimaryKind::none && start < text.size() && text[start] == '-') p = primary_at(text, start + 1);
    return p.kind != PrimaryKind::none && p.end == text.size();
  }
}

void fail_operand(Diagnostics& diag, const Evaluation& failed) {
  if (failed.message == operand_message::literal_too_long) fail_literal(diag, failed.where);
  diag.fatal_showing(failed.where, failed.message);
}

std::string_view expression_operator_in(std::string_view text) {
  // "$( )" has a note of its own.
  if (text.find("$(") != std::string_view::npos) return {};
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Not inside a word ("R7", "IX2").
    if (i > 0 && (std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_')) continue;
    Primary p = primary_at(text, i);
    if (p.kind == PrimaryKind::none || p.kind == PrimaryKind::bare || p.kind == PrimaryKind::constant_expression) {
      continue;
    }
    std::size_t op = p.end < text.size() && text[p.end] == ' ' ? p.end + 1 : p.end;
    if (op + 1 >= text.size() || !is_operator_char(text[op])) continue;
    std::size_t next = op + 1;
    while (next < text.size() && (is_operator_char(text[next]) || text[next] == ' ')) ++next;
    if (next < text.size() && may_start_operand(text[next])) return text.substr(op, 1);
  }
  return {};
}

}  // namespace tolvar
