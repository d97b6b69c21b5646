// The command line. Arguments are applied from left to right, each the
// moment it is met: flags change the settings, "-f" loads a data file at
// once, "-C" sets the comment delimiter, "-?" and "-v" print a screen and
// end the run.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "driver/settings.h"

namespace tolvar {

struct Assembly;
class DataFileSearch;

enum OptionAction : int { OPTION_CLEAR = 0, OPTION_SET = 1, OPTION_TOGGLE = 2 };

struct OptionRow {
  const char* name;
  bool Settings::*flag;
  int action;
};

extern const std::array<OptionRow, 13> option_table;

// Applies the arguments (the program's name excluded). Returns the exit
// status when the arguments end the run early (a screen: 0; a bad argument:
// 1; a row with an unknown action: 9), nothing when the pass should follow.
std::optional<int> process_arguments(Assembly& assembly, DataFileSearch& opener,
                                     std::span<const std::string> arguments,
                                     std::span<const OptionRow> options = option_table);

}  // namespace tolvar
