/*
 * Decides for each line whether it is assembled, consumed, skipped or a macro call, and gives out
 * the lines of the expansions under way. take() asks in a fixed order: a definition being read
 * gets the line first, then a branch not taken, then directives, then macro names. next_line()
 * reads the top frame without a check, so expanding() must have returned true just before. A
 * level, made of the file count and the number of frames on top with that count, ties each IF and
 * definition to the file or expansion that opened it.
 */
#include "expansion/expander.h"

#include <string>

#include "base/case_folding.h"
#include "base/label_chars.h"
#include "base/run_base.h"
#include "base/spaces.h"
#include "codegen/values.h"
#include "expansion/argument_split.h"
#include "symbols/labels.h"

namespace tolvar {

// Counts frames from the top down while their file count matches. With frames at file counts 1, 1
// and 2, depth(2) is 1 and depth(1) is 0, because the top frame already differs.
std::size_t Expander::depth(std::size_t files) const {
  std::size_t above = 0;
  while (above < frames_.size() && frames_.at(frames_.size() - 1 - above).files == files) ++above;
  return above;
}

SourceLevel Expander::level(std::size_t files) const { return SourceLevel{files, depth(files)}; }

// Moves past finished bodies until a frame has a line to give. It loops because the frame below
// may be finished too, and stops at a frame with another file count, whose turn comes when that
// file is innermost again.
bool Expander::expanding_now(std::size_t files) {
  while (!frames_.empty() && frames_.top().files == files) {
    Frame& frame = frames_.top();
    if (frame.next < frame.body->size()) return true;
    // Runs while the frame is still on the stack, since level() counts it. It runs after each
    // round, so an IF opened in a REPT round must be closed in the same round.
    expansion_ends(files);
    ++chain_;
    // Rounds run from 0: with three rounds the values 1 and 2 restart the body, and 3 drops the
    // frame.
    if (++frame.round < frame.rounds) {
      frame.next = 0;
      frame.values.round = std::to_string(frame.round);
      continue;
    }
    frames_.pop();
  }
  return false;
}

// Gives the next line of the top frame with its parameters replaced. Replaced text lives in
// frame.line, so the returned view is good only until that frame replaces another line.
std::string_view Expander::next_line() {
  Frame& frame = frames_.top();
  std::size_t line = frame.next++;
  SourceSpot place = frame.body->place(line);
  run_.sources.enter_line(place.file, place.line);
  std::string_view text = frame.body->text(line);
  std::span<const ReplacedPiece> pieces = frame.body->pieces(line);
  // Lines that cannot hold a reference skip the substitution and are given straight from the
  // stored body.
  if (frame.body->may_refer(line) && substitute(text, pieces, frame.values, frame.line, frame.pieces)) {
    std::string& line = frame.line;
    if (line.size() > most_line_chars) {
      run_.diag.fatal_showing(text, "Expanded line longer than " + std::to_string(most_line_chars) + " characters");
    }
    // An empty argument may leave a space at an end or two together.
    if (!line.empty() && (line.front() == ' ' || line.back() == ' ' || line.find("  ") != std::string::npos)) {
      normalize_spaces(line, SpaceRule::extended);
    }
    text = line;
    pieces = frame.pieces;
  }
  run_.sources.enter_pieces(pieces);
  run_.sources.enter_text(text);
  // The line that brings the count to the limit is still returned; the one after it fails.
  if (++expanded_lines_ > most_expanded_lines) {
    run_.diag.fatal_showing(text, "More than " + std::to_string(most_expanded_lines) + " lines expanded");
  }
  return text;
}

LineVerdict Expander::take(std::string_view text, std::size_t files) {
  run_.sources.enter_text(text);
  // Kept for value_now, which works out an operand's position from its address within this line.
  taken_ = text;
  LineParts parts = split_line(text);
  // Comes before the other tests so that IF, REPT and other directives in a body are stored rather
  // than acted on.
  if (definition_.kind != Directive::none) {
    take_definition_line(parts, text);
    return LineVerdict::taken;
  }
  Directive directive = directive_of(parts.word);
  if (conditions_.skipping()) {
    // Within a branch not taken, MACRO and REPT start nothing and their body lines are skipped one
    // by one. Conditionals still go through, or the matching ENDIF could not be found.
    if (!is_conditional(directive)) return LineVerdict::skipped;
    take_conditional(directive, parts, text, files);
    return LineVerdict::taken;
  }
  if (directive != Directive::none) {
    take_directive(directive, parts, text, files);
    return LineVerdict::taken;
  }
  if (macros_.empty() || parts.word.empty()) return LineVerdict::assemble;
  Macro* macro = macros_.find(parts.word);
  if (!macro) return LineVerdict::assemble;
  prepare_call(*macro, parts, files);
  return LineVerdict::call;
}

// The operand must be a view into taken_, as its offset comes from subtracting the two addresses.
// For "if x+1" the offset is 3, and the three characters from there in folded_ are evaluated.
// Without lower case, no copy is made.
std::int32_t Expander::value_now(std::string_view operand) {
  if (!has_lower_case(operand)) return value_required_now(run_, names_, labels_, operand);
  // Folding moves no character: the operand's place in the folded line is
  // its place in the line, and reports point at the same columns.
  auto at = static_cast<std::size_t>(operand.data() - taken_.data());
  folded_.assign(taken_);
  fold_case(folded_, folded_.data());
  run_.sources.enter_text(folded_);
  return value_required_now(run_, names_, labels_, std::string_view(folded_).substr(at, operand.size()));
}

void Expander::take_directive(Directive directive, const LineParts& parts, std::string_view text, std::size_t files) {
  if (!parts.label.empty()) {
    run_.diag.fatal_showing(parts.label, "Label before " + std::string(directive_name(directive)));
  }
  switch (directive) {
    case Directive::macro:
      define_macro(parts, text, files);
      return;
    case Directive::rept:
      repeat(parts, text, files);
      return;
    // ENDM and ENDR get here only when no body is being read, as take_definition_line handles them
    // otherwise. These two cases have no return because fatal_showing does not come back.
    case Directive::endm:
      run_.diag.fatal_showing(parts.word, "ENDM without MACRO");
    case Directive::endr:
      run_.diag.fatal_showing(parts.word, "ENDR without REPT");
    case Directive::exitm:
      if (!parts.operand.empty()) run_.diag.fatal_showing(parts.operand, "Unexpected operand");
      exit_macro(parts.word, files);
      return;
    default:
      take_conditional(directive, parts, text, files);
      return;
  }
}

// Records where a block or definition began. The line's text is copied because a missing end is
// noticed only later, when that line is no longer the current one.
void Expander::fill_opening(Opening& opening, const LineParts& parts, std::string_view text, std::size_t files) const {
  opening.spot = run_.sources.spot_of(parts.word);
  opening.length = run_.sources.written_length(parts.word);
  opening.text.assign(text);
  opening.level = level(files);
}

void Expander::fail_at(const Opening& opening, std::string_view message) const {
  run_.diag.show_line(opening.text);
  run_.diag.locate_spot(opening.spot, opening.length);
  run_.diag.fatal(message);
}

// Looking at the innermost condition is enough, since blocks nest and deeper levels were checked
// when they ended. An open definition is reported before an open IF, as its body may have
// swallowed the ENDIF.
void Expander::expansion_ends(std::size_t files) {
  SourceLevel here = level(files);
  if (definition_.kind != Directive::none && definition_.opening.level == here) {
    fail_at(definition_.opening, definition_.kind == Directive::macro ? "MACRO without ENDM" : "REPT without ENDR");
  }
  const Condition* condition = conditions_.innermost();
  if (condition && condition->opening.level == here) fail_at(condition->opening, "IF without ENDIF");
}

void Expander::file_ends(std::size_t files) { expansion_ends(files); }

void Expander::add_steps(std::vector<ExpansionStep>& steps) const {
  // The decrement sits in the test so that the unsigned index stops after 0: two frames are
  // visited as 1, then 0.
  for (std::size_t k = frames_.size(); k-- > 0;) {
    const Frame& frame = frames_.at(k);
    // A view of the macro's own name, not a copy, so a step kept longer than the macro needs its
    // name copied.
    std::string_view name = frame.macro ? std::string_view(frame.macro->name) : std::string_view{};
    steps.push_back(ExpansionStep{frame.call, frame.call_length, name, frame.round, frame.rounds});
  }
}

void Expander::note_expansions() const {
  std::vector<ExpansionStep> steps;
  add_steps(steps);
  for (const ExpansionStep& step : steps) run_.diag.note_at(step.spot, step.length, expansion_note(step));
}

}  // namespace tolvar
