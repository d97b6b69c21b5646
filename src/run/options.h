// The command line. Arguments are applied from left to right, each the
// moment it is met: flags change the settings, "-f" loads a data file at
// once, "-C" sets the comment delimiter, "-?" and "-v" print a screen and
// end the run. The options beyond the classic set live in tables of their
// own, which --help-extensions lists.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "base/settings.h"
#include "table_authoring/table_check.h"

namespace tolvar {

struct Assembly;
class DataFileOpener;
class DataFileSearch;

enum OptionAction : int { OPTION_CLEAR = 0, OPTION_SET = 1, OPTION_TOGGLE = 2 };

struct OptionRow {
  const char* name;
  bool Settings::*flag;
  int action;
};

extern const std::array<OptionRow, 13> option_table;

// Flags beyond the classic set, with the line --help-extensions shows for
// each pair (empty for the second of a pair).
struct ExtensionFlag {
  OptionRow row;
  const char* help;
};
std::span<const ExtensionFlag> extension_flags();

// Options that take the next argument as their value.
struct ValueOptionContext {
  Assembly& assembly;
  DataFileSearch& opener;
  DataFileOpener& files;                                // names as given: argument files
  std::span<const OptionRow> flag_rows;                 // the flags of this run
  std::size_t argument_file_depth = 0;                  // --args-file within argument files
  CheckKindSet check_ignored = {};                      // --check-ignore, for a --check after it
  std::optional<int> status_after_arguments = {};  // --explain: the run ends after the arguments
  bool syntax_after_arguments = false;             // --syntax vim: so does it
};
struct ValueOption {
  const char* name;
  const char* value_name;  // "Missing <value_name> after <name>"
  const char* help;        // for --help-extensions; null for the classic ones
  // Applies the value; returns an exit status when the run ends there.
  std::optional<int> (*apply)(ValueOptionContext& context, const std::string& value);
  bool names_file = false;  // an empty value is refused: "Empty <value_name> after <name>"
};
std::span<const ValueOption> value_options();

// Options that take no value and act the moment they are met.
struct ActionOption {
  const char* name;
  const char* help;  // for --help-extensions
  // Returns an exit status when the run ends there.
  std::optional<int> (*apply)(ValueOptionContext& context);
};
std::span<const ActionOption> action_options();

// Applies the arguments (the program's name excluded). Returns the exit
// status when the arguments end the run early (a screen: 0; a bad argument:
// 1; a row with an unknown action: 9; --check and --explain: theirs),
// nothing when the pass should follow. A bare "-f" name not found as given
// is looked for in the "-I" directories met so far, then, with
// --search-tables, in `table_dirs` (data_file_search.h).
std::optional<int> process_arguments(Assembly& assembly, DataFileOpener& opener,
                                     std::span<const std::string> arguments,
                                     std::span<const OptionRow> options = option_table,
                                     std::span<const std::string> table_dirs = {});

}  // namespace tolvar
