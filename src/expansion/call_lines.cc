// The Expander's macro calls and EXITM lines.
#include <string>

#include "base/run_base.h"
#include "expansion/argument_split.h"
#include "expansion/expander.h"

namespace tolvar {

void Expander::prepare_call(Macro& macro, const LineParts& parts, std::size_t files) {
  split_arguments(parts.operand, parts_);
  if (parts_.size() > macro.parameters.size()) {
    run_.diag.fatal_showing(parts_[macro.parameters.size()], "Too many arguments");
  }
  if (frames_.macro_calls() >= most_nested_calls) {
    run_.diag.fatal_showing(parts.word, "Macro calls nested more than " + std::to_string(most_nested_calls) + " deep");
  }
  call_.macro = &macro;
  call_.label = parts.label;
  call_.arguments.assign(parts_.begin(), parts_.end());
  call_.files = files;
  call_.spot = run_.sources.spot_of(parts.word);
  call_.length = run_.sources.written_length(parts.word);
}

void Expander::begin_call() {
  Macro& macro = *call_.macro;
  Frame& frame = frames_.push();
  ++chain_;
  frame.macro = &macro;
  frame.body = &macro.body;
  // A missing or empty argument takes the parameter's default.
  frame.arguments.resize(macro.parameters.size());
  for (std::size_t k = 0; k < macro.parameters.size(); ++k) {
    bool given = k < call_.arguments.size() && !call_.arguments[k].empty();
    frame.arguments[k].assign(given ? call_.arguments[k] : std::string_view(macro.parameters[k].default_text));
  }
  frame.counter.clear();
  frame.values.macro = &macro;
  frame.values.arguments = frame.arguments;
  frame.values.expansion = std::to_string(++macro.expansions);
  frame.files = call_.files;
  frame.call = call_.spot;
  frame.call_length = call_.length;
}

void Expander::exit_macro(std::string_view word, std::size_t files) {
  std::size_t above = depth(files);
  std::size_t ended = 0;  // the frames EXITM ends: the innermost macro call's and those inside it
  while (ended < above && !frames_.at(frames_.size() - 1 - ended).macro) ++ended;
  if (ended == above) run_.diag.fatal_showing(word, "EXITM outside a macro");
  for (std::size_t k = 0; k <= ended; ++k) frames_.pop();
  ++chain_;
  // The IF blocks the ended expansions opened end with them.
  std::size_t left = above - ended - 1;
  for (const Condition* condition = conditions_.innermost();
       condition && condition->opening.level.files == files && condition->opening.level.expansions > left;
       condition = conditions_.innermost()) {
    conditions_.close();
  }
}

}  // namespace tolvar
