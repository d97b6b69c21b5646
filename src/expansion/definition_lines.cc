// The Expander's MACRO and REPT lines and the lines of their bodies, up to
// the ENDM or ENDR that ends them.
#include <string>

#include "base/label_chars.h"
#include "base/run_base.h"
#include "codegen/values.h"
#include "expansion/argument_split.h"
#include "expansion/expander.h"
#include "expansion/macro_names.h"

namespace tolvar {

// Checks the MACRO line and starts collecting the body. The macro enters the table when
// finish_definition sees ENDM, so until then its name is not found there.
void Expander::define_macro(const LineParts& parts, std::string_view text, std::size_t files) {
  std::string_view operand = parts.operand;
  if (operand.empty()) run_.diag.fatal_showing(parts.word, "MACRO needs a name");
  // Without a space, find gives npos: the name is then the whole operand and there are no
  // parameters to read.
  std::size_t space = operand.find(' ');
  std::string_view name = operand.substr(0, space);
  std::string_view problem = macro_name_problem(name, table_);
  if (!problem.empty()) run_.diag.fatal_showing(name, problem);
  if (const Macro* earlier = macros_.find(name)) {
    run_.diag.note_at(earlier->defined_at, earlier->name.size(), "'" + earlier->name + "' was first defined here");
    run_.diag.fatal_showing(name, "Redefinition of macro");
  }
  Macro macro;
  macro.name.assign(name);
  macro.defined_at = run_.sources.spot_of(name);
  if (space != std::string_view::npos) read_parameters(macro, operand.substr(space + 1));
  // The fresh Macro replaces whatever an earlier definition left here, so its body starts empty.
  // Setting kind makes take() send the lines that follow to take_definition_line.
  definition_.macro = std::move(macro);
  definition_.kind = Directive::macro;
  fill_opening(definition_.opening, parts, text, files);
}

// Each part is NAME or NAME=DEFAULT, split at its first '='. "A=1=2" gives the parameter A with
// the default "1=2", and "A=" gives the same empty default as "A".
void Expander::read_parameters(Macro& macro, std::string_view list) {
  split_arguments(list, parts_);
  for (std::string_view part : parts_) {
    std::size_t equals = part.find('=');
    std::string_view name = trim_spaces(part.substr(0, equals));
    // An empty part has no characters to point at, so the report shows the whole list instead.
    if (!is_macro_name(name)) run_.diag.fatal_showing(part.empty() ? list : part, "Bad parameter name");
    if (macro.parameter(name)) run_.diag.fatal_showing(name, "Duplicate parameter");
    std::string_view default_text = equals == std::string_view::npos ? std::string_view{} : trim_spaces(part.substr(equals + 1));
    macro.parameters.push_back(MacroParameter{std::string(name), std::string(default_text)});
  }
}

// Reads "REPT count" or "REPT count,@NAME". The count must be known at this line, and zero is
// allowed: the body is still read up to its ENDR and then dropped.
void Expander::repeat(const LineParts& parts, std::string_view text, std::size_t files) {
  if (parts.operand.empty()) run_.diag.fatal_showing(parts.word, "Missing operand");
  split_arguments(parts.operand, parts_);
  if (parts_.size() > 2) run_.diag.fatal_showing(parts_[2], "Too many arguments");
  std::int32_t rounds = value_now(parts_[0]);
  if (rounds < 0) run_.diag.fatal_showing(parts_[0], "Negative REPT count");
  std::string_view counter = parts_.size() == 2 ? parts_[1] : std::string_view{};
  bool named = counter.size() > 1 && counter[0] == '@' && extended_name_end(counter, 1) == counter.size();
  if (parts_.size() == 2 && !named) run_.diag.fatal_showing(counter.empty() ? parts.operand : counter, "REPT counter must be a name");
  definition_.kind = Directive::rept;
  definition_.rounds = rounds;
  definition_.counter.assign(counter);
  definition_.nested = 0;
  // Needed because the body may still hold lines: finish_definition leaves them there for a count
  // of zero, and otherwise swaps in the old contents of a frame.
  definition_.body.clear();
  fill_opening(definition_.opening, parts, text, files);
}

// Stores a line of the body without acting on it. IF lines, calls and inner REPTs are kept as text
// and take effect when the expansion hands them back to take().
void Expander::take_definition_line(const LineParts& parts, std::string_view text) {
  Directive directive = directive_of(parts.word);
  if (definition_.kind == Directive::macro) {
    if (directive == Directive::endm) return finish_definition(parts);
    if (directive == Directive::macro) run_.diag.fatal_showing(parts.word, "MACRO inside a macro definition");
    // References are checked while the body is read, so an unknown parameter is reported at the
    // line that wrote it, even if the macro is never called.
    for (Reference reference = next_reference(text, 0, {}); reference.kind != Reference::none;
         reference = next_reference(text, reference.start + reference.length, {})) {
      if (reference.kind == Reference::parameter && !definition_.macro.parameter(reference.name)) {
        run_.diag.fatal_showing(text.substr(reference.start, reference.length), "Unknown parameter");
      }
    }
    definition_.macro.body.add(text, run_.sources.current(), run_.sources.pieces());
    return;
  }
  if (directive == Directive::rept) ++definition_.nested;
  // The count drops at ENDR alone, since && tests the directive first. With one inner REPT, nested
  // is 1: the first ENDR lowers it to 0 and is stored, and the second finds 0 and ends the
  // definition.
  if (directive == Directive::endr && definition_.nested-- == 0) return finish_definition(parts);
  definition_.body.add(text, run_.sources.current(), run_.sources.pieces());
}

// Handles both ENDM and ENDR. A macro is moved into the table and nothing runs yet, while a
// repetition becomes a new frame, whose lines come next.
void Expander::finish_definition(const LineParts& parts) {
  Directive kind = definition_.kind;
  if (!parts.label.empty()) {
    Directive end = kind == Directive::macro ? Directive::endm : Directive::endr;
    run_.diag.fatal_showing(parts.label, "Label before " + std::string(directive_name(end)));
  }
  if (!parts.operand.empty()) run_.diag.fatal_showing(parts.operand, "Unexpected operand");
  definition_.kind = Directive::none;
  if (kind == Directive::macro) {
    macros_.add(std::move(definition_.macro));
    return;
  }
  // With nothing to repeat, no frame is pushed and chain_ stays as it is.
  if (definition_.rounds == 0 || definition_.body.size() == 0) return;
  // A repetition that would pass the limit fails at once, at its REPT.
  auto lines = static_cast<std::uint64_t>(definition_.rounds) * definition_.body.size();
  // The product is taken in 64 bits so that it cannot wrap. The subtraction cannot either, as
  // next_line fails once the count passes the limit. With 999990 lines expanded, 10 remain, so 4
  // rounds of 3 lines fail here.
  if (lines > most_expanded_lines - expanded_lines_) {
    fail_at(definition_.opening, "More than " + std::to_string(most_expanded_lines) + " lines expanded");
  }
  Frame& frame = frames_.push();
  ++chain_;
  // Swapping hands over the lines without copying them and leaves the frame's old storage to the
  // next definition.
  frame.repeated.swap(definition_.body);
  frame.body = &frame.repeated;
  frame.rounds = definition_.rounds;
  frame.counter.swap(definition_.counter);
  // Must follow the swap, since frame.counter has the name only from then on. Rounds count from
  // zero, hence the text "0" for the first.
  frame.values.counter = frame.counter;
  frame.values.round.assign(1, '0');
  // The file count comes from the REPT line, so the frame gives its lines at the level where the
  // repetition was opened.
  frame.files = definition_.opening.level.files;
  frame.call = definition_.opening.spot;
  frame.call_length = definition_.opening.length;
}

}  // namespace tolvar
