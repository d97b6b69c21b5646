// Macros, conditional assembly and repetition in front of the line
// assembler: the pass hands every line to the expander, which tells it
// what to do with it (assemble it, nothing, or begin a macro call), and
// gives the lines of the expansions under way before the pass reads on.
// Every line that is assembled, written or expanded, goes through the same
// line assembler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "expansion/conditions.h"
#include "expansion/directive_words.h"
#include "expansion/expansion_trail.h"
#include "expansion/frames.h"
#include "expansion/macro_table.h"

namespace tolvar {

struct RunBase;
class KnownNames;
class LabelTable;
class InstructionTable;

// What the pass does with a line.
enum class LineVerdict {
  assemble,  // an ordinary line
  taken,     // a directive or a line of a definition: nothing to assemble
  skipped,   // a line of a branch not taken
  call,      // a macro call: its label (call_label) is assembled, then begin_call
};

class Expander {
 public:
  // Runs more lines than this are an error.
  static constexpr std::uint64_t most_expanded_lines = 1000000;
  static constexpr std::size_t most_nested_calls = 64;
  // Arguments holding references to parameters grow a line at each
  // call: an expanded line longer than this is an error.
  static constexpr std::size_t most_line_chars = 65535;

  Expander(RunBase& run, const LabelTable& labels, const KnownNames& names, const InstructionTable& table)
      : run_(run), labels_(labels), names_(names), table_(table) {}

  // True when the next line comes from an expansion rather than from the
  // innermost of the `files` open files. Expansions whose body is done end
  // here.
  bool expanding(std::size_t files) { return !frames_.empty() && expanding_now(files); }
  // The next expanded line; its place is entered in the source map.
  std::string_view next_line();
  // The expansions giving lines above the innermost open file (0 while a
  // file's lines are read).
  std::size_t depth(std::size_t files) const;

  // False when `text` is an ordinary line for certain, which take() would
  // hand back to be assembled: no body is being read, no branch passed
  // over, and its first word begins with no directive's letter and no
  // macro's. A cheap test for every line.
  bool may_take(std::string_view text) const {
    if (definition_.kind != Directive::none || conditions_.skipping()) return true;
    std::size_t at = first_word_at(text);
    if (at == std::string_view::npos || !macros_.may_begin_word(text[at])) return false;
    if (macros_.may_begin_name(text[at])) return true;
    return directive_of(text.substr(at, text.find(' ', at) - at)) != Directive::none;
  }
  // True while an expansion is under way.
  bool expanding_any() const { return !frames_.empty(); }
  // True while the body of a MACRO or a REPT is being read.
  bool defining() const { return definition_.kind != Directive::none; }

  // The verdict on a line (its place and text entered already) read from
  // the innermost of `files` open files or from an expansion.
  LineVerdict take(std::string_view text, std::size_t files);
  // For a call: the label the line begins with ("@NAME:"), or empty.
  std::string_view call_label() const { return call_.label; }
  void begin_call();

  // The innermost of `files` open files has ended: what it opened and did
  // not close is an error.
  void file_ends(std::size_t files);
  // A note for each expansion under way, innermost first.
  void note_expansions() const;
  // The expansions under way, innermost first, appended to `steps`.
  void add_steps(std::vector<ExpansionStep>& steps) const;
  // A number for the expansions under way: it changes whenever they do
  // (a call, a REPT round, an end); 0 while none is.
  std::uint64_t chain() const { return frames_.empty() ? 0 : chain_; }

 private:
  // The value of a condition's or a count's operand, a piece of the line
  // being taken, known now; read in upper case as the line assembler
  // reads its lines (names, strings and character literals aside).
  std::int32_t value_now(std::string_view operand);

  bool expanding_now(std::size_t files);
  SourceLevel level(std::size_t files) const;
  void take_directive(Directive directive, const LineParts& parts, std::string_view text, std::size_t files);
  void take_conditional(Directive directive, const LineParts& parts, std::string_view text, std::size_t files);
  void take_definition_line(const LineParts& parts, std::string_view text);
  Condition& matching_condition(Directive directive, const LineParts& parts, std::size_t files);
  bool condition_holds(Directive directive, const LineParts& parts);
  void define_macro(const LineParts& parts, std::string_view text, std::size_t files);
  void check_macro_name(std::string_view name);
  void read_parameters(Macro& macro, std::string_view list);
  void repeat(const LineParts& parts, std::string_view text, std::size_t files);
  void finish_definition(const LineParts& parts);
  void prepare_call(Macro& macro, const LineParts& parts, std::size_t files);
  void exit_macro(std::string_view word, std::size_t files);
  // The end of what the innermost expansion (at `files`) opened.
  void expansion_ends(std::size_t files);
  void fail_at(const Opening& opening, std::string_view message) const;
  void fill_opening(Opening& opening, const LineParts& parts, std::string_view text, std::size_t files) const;

  RunBase& run_;
  const LabelTable& labels_;
  const KnownNames& names_;
  std::string_view taken_;  // the line being taken
  std::string folded_;      // that line in upper case, where needed
  const InstructionTable& table_;
  MacroTable macros_;
  Conditions conditions_;
  Frames frames_;
  std::uint64_t expanded_lines_ = 0;
  std::uint64_t chain_ = 1;

  // A MACRO or REPT whose body is being read.
  struct Definition {
    Directive kind = Directive::none;
    Opening opening;
    Macro macro;          // a MACRO's
    KeptBody body;        // a REPT's
    std::int64_t rounds = 0;
    std::string counter;  // a REPT's, or empty
    int nested = 0;       // REPTs open inside a REPT's body
  };
  Definition definition_;

  // The call a line makes, until it begins.
  struct Call {
    Macro* macro = nullptr;
    std::string_view label;
    std::vector<std::string_view> arguments;
    std::size_t files = 0;
    SourceSpot spot;
    std::size_t length = 0;
  };
  Call call_;
  std::vector<std::string_view> parts_;  // reused by every split
};

}  // namespace tolvar
