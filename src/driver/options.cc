#include "driver/options.h"

#include <algorithm>

#include "driver/assembly.h"
#include "driver/data_file_search.h"
#include "driver/screens.h"
#include "table/data_file.h"

namespace tolvar {

const std::array<OptionRow, 13> option_table = {{
    {"-s", &Settings::spaces, OPTION_TOGGLE},
    {"--spaces-on", &Settings::spaces, OPTION_SET},
    {"--spaces-off", &Settings::spaces, OPTION_CLEAR},
    {"-d", &Settings::debug_piped, OPTION_TOGGLE},
    {"--debug", &Settings::debug_piped, OPTION_SET},
    {"--no-debug", &Settings::debug_piped, OPTION_CLEAR},
    {"-q", &Settings::quiet, OPTION_TOGGLE},
    {"--quiet", &Settings::quiet, OPTION_SET},
    {"--no-quiet", &Settings::quiet, OPTION_CLEAR},
    {"-b", &Settings::big_endian, OPTION_TOGGLE},
    {"--big-endian", &Settings::big_endian, OPTION_SET},
    {"--little-endian", &Settings::big_endian, OPTION_CLEAR},
    {"--no-big-endian", &Settings::big_endian, OPTION_CLEAR},
}};

namespace {

constexpr std::size_t comment_delimiter_chars = 4;
constexpr int status_bad_argument = 1;
constexpr int status_bad_action = 9;

// What the option's value is, for "Missing ... after <option>".
std::string value_name(const std::string& option) {
  if (option == "-f") return "data-file name";
  if (option == "-I") return "directory";
  return "comment delimiter";
}

int report_bad_argument(Assembly& a, const std::string& problem) {
  a.diag.err += problem + "\n\"tolvar -?\" for help\n";
  return status_bad_argument;
}

// Applies a row's action; false for an action that is none of the three.
bool apply_action(Settings& settings, const OptionRow& row) {
  bool& flag = settings.*row.flag;
  switch (row.action) {
    case OPTION_CLEAR:
      flag = false;
      return true;
    case OPTION_SET:
      flag = true;
      return true;
    case OPTION_TOGGLE:
      flag = !flag;
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<int> process_arguments(Assembly& a, DataFileSearch& opener, std::span<const std::string> arguments,
                                     std::span<const OptionRow> options) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    auto row = std::find_if(options.begin(), options.end(),
                            [&](const OptionRow& r) { return r.name && argument == r.name; });
    if (row != options.end()) {
      if (!apply_action(a.settings, *row)) {
        a.diag.err += "Unrecognized action: done\n";
        return status_bad_action;
      }
      continue;
    }
    bool takes_value = argument == "-f" || argument == "-I" || argument == "-C" || argument == "--comment";
    if (takes_value && i + 1 == arguments.size()) {
      return report_bad_argument(a, "Missing " + value_name(argument) + " after " + argument);
    }
    if (argument == "-f") {
      load_data_file(a, opener, arguments[++i]);
    } else if (argument == "-I") {
      opener.add_directory(arguments[++i]);
    } else if (argument == "-C" || argument == "--comment") {
      a.settings.comment_delimiter = arguments[++i].substr(0, comment_delimiter_chars);
    } else if (argument == "-?" || argument == "--help") {
      print_help_screen(a);
      return 0;
    } else if (argument == "-v" || argument == "--version") {
      print_version_screen(a);
      return 0;
    } else if (argument == "--version-number") {
      print_version_number(a);
      return 0;
    } else if (argument.empty()) {
      return report_bad_argument(a, "Unrecognized empty argument");
    } else {
      return report_bad_argument(a, "Unrecognized argument: " + argument.substr(1));
    }
  }
  return std::nullopt;
}

}  // namespace tolvar
