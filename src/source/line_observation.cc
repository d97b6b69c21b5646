#include "source/line_observation.h"

#include <vector>

#include "expansion/directive_words.h"
#include "source/assembly.h"
#include "table/encoding_steps.h"

namespace tolvar {
namespace {

ObservedEntry observed_entry(const InstructionTable& table, const TableEntry& entry) {
  ObservedEntry observed;
  observed.pattern = entry.pattern;
  observed.bytes = static_cast<std::uint32_t>(placed_bytes(entry.steps));
  if (entry.origin.file != EntryOrigin::no_file) {
    observed.data_file = table.data_file_name(entry.origin.file);
    observed.line = entry.origin.line;
  }
  return observed;
}

// The global label of a local one: the scope in force, when the full name
// continues it.
std::string_view scope_of(const Assembly& a, std::string_view name) {
  std::string_view scope = a.scope.name();
  bool continues = !scope.empty() && name.size() > scope.size() && name.starts_with(scope) && name[scope.size()] == '.';
  return continues ? scope : std::string_view{};
}

void define_name(Assembly& a, std::string_view name, bool constant) {
  ProgramWatch& watch = *a.watch;
  ObservedName defined;
  defined.place = watch.range_of(name);
  defined.name = name;
  defined.local_form = watch.written(defined.place).starts_with("@.");
  if (defined.local_form) defined.scope = scope_of(a, name);
  if (const Label* label = a.labels.find_label(name)) defined.value = label->value;
  defined.constant = constant;
  defined.expanded = watch.expanding;
  watch.observer.name_defined(defined);
}

// Directives whose operand refers to names known at that line.
bool reads_names(Directive directive) {
  return directive == Directive::if_value || directive == Directive::else_if || directive == Directive::if_defined ||
         directive == Directive::if_not_defined || directive == Directive::rept;
}

}  // namespace

void observe_table(Assembly& a) {
  ProgramObserver& observer = a.watch->observer;
  observer.dialect(a.settings.extended);
  for (const TableEntry& entry : a.table.search_order()) observer.table_entry(observed_entry(a.table, entry));
}

void observe_line(Assembly& a, std::int32_t position, std::int64_t advance, std::int32_t origin) {
  ProgramWatch& watch = *a.watch;
  std::string_view text = a.sources.current_text();
  std::string_view label;
  std::string_view instruction = text;
  if (text.starts_with('@')) {
    std::size_t colon = text.find(':');
    label = text.substr(0, colon);
    instruction = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
  }
  while (instruction.starts_with(' ')) instruction.remove_prefix(1);
  if (a.settings.extended && !label.empty() && (instruction == "EQU" || instruction.starts_with("EQU "))) {
    define_name(a, label, true);
    watch.refer_names(instruction, a.scope.name());
    return;
  }
  if (!label.empty()) define_name(a, label, false);
  if (instruction.empty()) return;
  ObservedLine line;
  line.statement = watch.range_of(instruction);
  line.mnemonic = watch.range_of(instruction.substr(0, instruction.find(' ')));
  line.address = position + origin;
  line.offset = position;
  const TableEntry* entry = a.line_entry;
  bool moves_only = entry && a.table.is_directive(entry) && entry != a.table.pad_nop_entry;
  line.size = moves_only || advance < 0 ? 0 : static_cast<std::int32_t>(advance);
  if (entry) line.entry = observed_entry(a.table, *entry);
  line.expanded = watch.expanding;
  watch.observer.line_assembled(line);
  watch.refer_names(instruction, a.scope.name());
}

void observe_directive_line(Assembly& a, std::string_view text) {
  LineParts parts = split_line(text);
  Directive directive = directive_of(parts.word);
  if (!reads_names(directive)) return;
  a.sources.enter_text(text);
  // A REPT's counter, after its count, is no reference.
  std::string_view operand = parts.operand;
  if (directive == Directive::rept) operand = operand.substr(0, operand.find(','));
  a.watch->refer_names(operand, a.scope.name());
}

void observe_definition_line(Assembly& a, std::string_view text) {
  ProgramWatch& watch = *a.watch;
  LineParts parts = split_line(text);
  if (directive_of(parts.word) != Directive::macro) return;
  std::string_view name = parts.operand.substr(0, parts.operand.find(' '));
  ObservedMacro macro{watch.range_of(name), name, watch.expanding};
  watch.observer.macro_defined(macro);
}

void observe_call(Assembly& a, std::string_view text) {
  ProgramWatch& watch = *a.watch;
  LineParts parts = split_line(text);
  ObservedMacro macro{watch.range_of(parts.word), parts.word, watch.expanding};
  watch.observer.macro_called(macro);
  watch.refer_names(parts.operand, a.scope.name());
}

void observe_include(Assembly& a, std::string_view shown, std::uint16_t file) {
  ProgramWatch& watch = *a.watch;
  ObservedInclude include{watch.range_of(shown), a.sources.file_name(file)};
  watch.observer.file_included(include);
}

void observe_end(Assembly& a) {
  std::vector<ObservedField> waiting;
  if (!a.pass_complete) {
    for (const Fixup& fixup : a.fixups.records()) {
      bool word = fixup.kind == FIXUP_WORD || fixup.kind == FIXUP_REL_WORD;
      waiting.push_back(ObservedField{fixup.position, static_cast<std::uint8_t>(word ? 2 : 1)});
    }
  }
  a.watch->observer.run_ended(a.image.all(), waiting);
}

}  // namespace tolvar
