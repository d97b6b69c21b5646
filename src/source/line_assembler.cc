#include "source/line_assembler.h"

#include "source/line_observation.h"

#include "codegen/data_fields.h"
#include "codegen/encoder.h"
#include "codegen/operands.h"
#include "codegen/values.h"
#include "source/extended_directives.h"
#include "source/known_labels.h"
#include "base/literals.h"
#include "source/assembly.h"
#include "source/line_reader.h"
#include "source/line_text.h"
#include "table/hints.h"
#include "table/slip_hints.h"
#include "table/matcher.h"
#include "operand/operand_value.h"

namespace tolvar {

namespace {

// Defines the label of a line that begins with "@" and returns the rest.
std::string_view define_line_label(Assembly& a, std::int32_t position, std::string_view text) {
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) a.diag.fatal_showing(text, "Label without terminating :");
  std::string_view name = text.substr(0, colon);
  // An extended line's name was measured as written (a local label's full
  // name is longer).
  std::size_t most = a.settings.extended ? Label::full_name_chars : Label::name_chars;
  if (name.size() > most) a.diag.fatal_showing(name, "Label too long");
  a.labels.define_label(a.diag, name, position + std::int32_t{a.settings.origin});
  return text.substr(colon + 1);
}

// How far PAD moves from `position` to the next address that is a multiple
// of n; truncating division keeps the remainder's sign that of the address.
std::int64_t padding(Assembly& a, std::int32_t position, std::int64_t n, std::string_view instruction) {
  if (n == 0) a.diag.fatal_showing(instruction, "PAD operand is zero");
  std::int64_t address = std::int64_t{position} + a.settings.origin;
  return (n - address % n) % n;
}

void fill_with_nops(Assembly& a, std::int32_t position, std::int64_t count) {
  if (count <= 0) return;
  constexpr std::string_view nop = "NOP";
  const TableEntry* entry = find_best_entry(a.table, nop);
  if (!entry) a.diag.fatal_showing(nop, "Illegal opcode");
  // Each NOP's stores check the image bound; the pass checks the final
  // position.
  for (std::int64_t k = 0; k < count; ++k) emit_encoding(a, a.fixups, *entry, static_cast<std::int32_t>(position + k), nop);
}

// The operand that the directive's "$" took (extended dialect).
std::string_view marked_directive_operand(Assembly& a, const KnownNames& names, std::string_view instruction) {
  const TableEntry* entry = a.line_entry;
  MarkerOperands markers = marker_operands(entry->pattern, instruction, names, entry->origin.extended);
  std::optional<std::string_view> operand = MarkedOperandCursor(instruction, markers).next();
  if (!operand) a.diag.fatal_showing(instruction, "Missing operand");
  if (operand->size() > edition::extended_operand_chars) a.diag.fatal_showing(*operand, "Operand too long");
  return *operand;
}

// The directive's operand: a literal, in the extended dialect also a known
// name, "<X", ">X" and (full build) a constant expression.
std::int32_t directive_value(Assembly& a, const KnownNames* names, std::string_view instruction) {
  if (!names) {
    std::string_view operand = take_operand(a.diag, instruction, 1, edition::operand_buffer_chars);
    require_digits(a, a.settings.strict, operand);
    return parse_literal(a.diag, operand);
  }
  return value_required_now(a, *names, a.labels, marked_directive_operand(a, *names, instruction));
}

// ORG, PAD, PAD with NOP filling or BUILD: how far the position moves.
std::int64_t perform_directive(Assembly& a, const TableEntry* entry, std::int32_t position,
                               std::string_view instruction, const KnownNames* names = nullptr) {
  std::int32_t n = directive_value(a, names, instruction);
  const InstructionTable& table = a.table;
  if (entry == table.build_entry) return std::int64_t{n} - position;
  if (entry == table.org_entry) {
    a.settings.origin = static_cast<edition::Origin>(n);
    return 0;
  }
  std::int64_t count = padding(a, position, n, instruction);
  if (entry == table.pad_nop_entry) fill_with_nops(a, position, count);
  return count;
}

// "Illegal opcode", with hints in the gnu form.
[[noreturn]] void reject_line(Assembly& a, std::string_view instruction) {
  if constexpr (!edition::has_expressions) {
    // What the full build would read as an operand expression.
    std::string_view op = a.settings.extended ? expression_operator_in(instruction) : std::string_view();
    if (!op.empty()) a.diag.fatal_showing(op, operand_message::need_full_build);
  }
  if (a.diag.gnu_form()) {
    // A slip's note names a line the table takes; it says more than the
    // entries that would match but for an operand.
    std::vector<std::string> hints = slip_hints(a.table, instruction, {a.settings.comment_delimiter, a.settings.extended});
    if (hints.empty()) hints = unmatched_line_hints(a.table, instruction, 3, a.settings.extended);
    for (std::string& hint : hints) a.diag.note(std::move(hint));
  }
  a.diag.fatal_showing(instruction, "Illegal opcode");
}

// A line that no entry matches: a data directive or an INCLUDE, else an
// illegal opcode.
std::int64_t extended_directive(Assembly& a, const KnownNames& names, std::int32_t position,
                                std::string_view instruction) {
  DataContext context{a, a.fixups, names, a.labels};
  if (std::optional<std::int64_t> advance = emit_data(context, position, instruction)) return *advance;
  if (request_include(a, instruction)) return 0;
  reject_line(a, instruction);
}

edition::LineAdvance assemble_normalized_extended_line(Assembly& a, std::int32_t position, std::string_view text) {
  text = prepare_extended_line(a, text);
  std::string_view instruction = text;
  std::string_view own_name;
  if (instruction.starts_with('@')) {
    std::size_t colon = instruction.find(':');
    std::string_view rest = instruction.substr(colon == std::string_view::npos ? instruction.size() : colon + 1);
    while (rest.starts_with(' ')) rest.remove_prefix(1);
    std::int32_t address = position + std::int32_t{a.settings.origin};
    if (colon != std::string_view::npos && define_constant(a, instruction.substr(0, colon), rest, address)) return 0;
    own_name = instruction.substr(0, colon);
    instruction = define_line_label(a, position, instruction);
  }
  while (instruction.starts_with(' ')) instruction.remove_prefix(1);
  if (instruction.empty()) return 0;

  KnownLabels names(a.labels, position + std::int32_t{a.settings.origin}, own_name);
  ExtendedChoice choice = find_extended_choice(a.table, instruction, names);
  const TableEntry* entry = choice.entry;
  a.line_entry = entry;
  std::int64_t advance;
  if (!entry) {
    advance = extended_directive(a, names, position, instruction);
  } else if (a.table.is_directive(entry)) {
    advance = perform_directive(a, entry, position, instruction, &names);
  } else {
    advance = emit_extended_encoding(a, a.fixups, names, *entry, position, instruction, choice.classic_operands) -
              position;
  }
  return static_cast<edition::LineAdvance>(advance);
}

edition::LineAdvance assemble_normalized_classic_line(Assembly& a, std::int32_t position, std::string_view text) {
  a.sources.enter_text(text);
  std::string_view instruction = text;
  if (instruction.starts_with('@')) instruction = define_line_label(a, position, instruction);
  while (instruction.starts_with(' ')) instruction.remove_prefix(1);
  if (instruction.empty()) return 0;

  const TableEntry* entry = find_best_entry(a.table, instruction);
  if (!entry) reject_line(a, instruction);
  a.line_entry = entry;
  std::int64_t advance = a.table.is_directive(entry) ? perform_directive(a, entry, position, instruction)
                                                     : emit_encoding(a, a.fixups, *entry, position, instruction) - position;
  return static_cast<edition::LineAdvance>(advance);
}

// A line assembled while a program observer watches: it is told what the
// line did once it is done. Kept apart, so that the lines of a run without
// one pay a null test.
[[gnu::noinline]] edition::LineAdvance assemble_watched_line(Assembly& a, std::int32_t position,
                                                             std::string_view text) {
  auto origin = std::int32_t{a.settings.origin};
  edition::LineAdvance advance = a.settings.extended ? assemble_normalized_extended_line(a, position, text)
                                                     : assemble_normalized_classic_line(a, position, text);
  observe_line(a, position, advance, origin);
  return advance;
}

edition::LineAdvance assemble_extended_line(Assembly& a, std::int32_t position, std::string& text) {
  normalize_spaces(text, SpaceRule::extended);
  return assemble_normalized_line(a, position, text);
}

}  // namespace

edition::LineAdvance assemble_normalized_line(Assembly& a, std::int32_t position, std::string_view text) {
  if (a.watch) [[unlikely]] return assemble_watched_line(a, position, text);
  if (a.settings.extended) return assemble_normalized_extended_line(a, position, text);
  return assemble_normalized_classic_line(a, position, text);
}

edition::LineAdvance assemble_line(Assembly& a, std::int32_t position, std::string& text) {
  if (text.empty()) return 0;
  if (a.settings.extended) return assemble_extended_line(a, position, text);
  normalize_spaces(text);
  return assemble_normalized_line(a, position, text);
}

}  // namespace tolvar
