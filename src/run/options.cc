/*
 * Turns the command line into settings and immediate actions, from left to right.
 * process_arguments builds a context that ties together the assembly, the data-file search and the
 * flag rows; apply_arguments then looks each argument up in the tables and calls the handler of
 * the row it finds. A handler returns nothing to let the loop go on, or an exit status to end the
 * run there. --args-file re-enters the same loop with the lines of a file and the same context.
 * The table tools get the last word, once the loop has come through without a status.
 */
#include "run/options.h"

#include <algorithm>
#include <vector>

#include "base/shown_names.h"
#include "run/argument_file.h"
#include "run/data_file_search.h"
#include "run/disassembly_options.h"
#include "run/screens.h"
#include "run/table_tools.h"
#include "run/whole_file.h"
#include "output/image_formats.h"
#include "output/symbol_files.h"
#include "source/assembly.h"
#include "table/data_file.h"

namespace tolvar {

// The count is part of the extern declaration in options.h, so adding a row means changing both
// places. A slot left unfilled would have a null name, which find_flag skips. These rows are the
// default for process_arguments; a caller may pass others.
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

// Neither the name nor the help may be null here: find_flag compares the names without a guard,
// and print_extensions_screen reads the first character of the help.
constexpr ExtensionFlag extension_flag_rows[] = {
    {{"--gnu-errors", &Settings::gnu_errors, OPTION_SET},
     "--gnu-errors, --no-gnu-errors: errors as NAME:LINE:COLUMN: error: MESSAGE, with the line and a caret"},
    {{"--no-gnu-errors", &Settings::gnu_errors, OPTION_CLEAR}, ""},
    {{"--strict", &Settings::strict, OPTION_SET},
     "--strict, --no-strict: values cut to fit a field, a signed byte out of range, literals without digits "
     "and bytes placed twice are errors"},
    {{"--no-strict", &Settings::strict, OPTION_CLEAR}, ""},
    {{"--extended", &Settings::extended, OPTION_SET},
     "--extended, --no-extended: the extended dialect: EQU, strings, DB/DW/DS, <X and >X, INCLUDE, MACRO, IF, REPT, tabs as spaces"},
    {{"--no-extended", &Settings::extended, OPTION_CLEAR}, ""},
    {{"--search-tables", &Settings::search_tables, OPTION_SET},
     "--search-tables, --no-search-tables: look for bare -f names in TOLVAR_PATH and the installed tables too"},
    {{"--no-search-tables", &Settings::search_tables, OPTION_CLEAR}, ""},
};

std::optional<int> load_named_file(ValueOptionContext& c, const std::string& name) {
  DataFileDeclaration declared = load_data_file(c.assembly.table, c.assembly.diag, c.opener, name);
  // A data file can turn big-endian on but not off, so a file that does not declare it leaves an
  // earlier -b or --big-endian alone. A --little-endian after the -f still wins, since arguments
  // apply in order.
  if (declared.big_endian) c.assembly.settings.big_endian = true;
  return std::nullopt;
}

std::optional<int> set_comment_delimiter(ValueOptionContext& c, const std::string& text) {
  // Longer text is cut without an error: ";;;;;;" is kept as ";;;;".
  c.assembly.settings.comment_delimiter = text.substr(0, comment_delimiter_chars);
  return std::nullopt;
}

std::optional<int> set_source(ValueOptionContext& c, const std::string& path) {
  c.assembly.settings.source_path = path;
  return std::nullopt;
}

std::optional<int> set_source_name(ValueOptionContext& c, const std::string& name) {
  c.assembly.settings.source_name = name;
  return std::nullopt;
}

// Declared ahead of the setters that use it. Its result holds a status in every case, so returning
// it from a handler ends the run.
std::optional<int> report_bad_value(ValueOptionContext& c, const std::string& problem);

// "-" is standard output, as without -o.
std::optional<int> set_output(ValueOptionContext& c, const std::string& path) {
  // Since the -o row refuses an empty value, "-" is the way to undo an earlier -o: "-o a.hex -o -"
  // ends with no output path.
  c.assembly.settings.output_path = path == "-" ? "" : path;
  return std::nullopt;
}

std::optional<int> set_format(ValueOptionContext& c, const std::string& name) {
  if (!find_image_format(name)) return report_bad_value(c, "Unknown output format: " + name);
  c.assembly.settings.image_format = name;
  return std::nullopt;
}

std::optional<int> set_word_bytes(ValueOptionContext& c, const std::string& count) {
  // The text itself is compared, so "02" or "+1" is refused although it reads as a number in
  // range.
  if (count != "1" && count != "2") return report_bad_value(c, "--word-bytes takes 1 or 2, not " + count);
  c.assembly.settings.word_bytes = count == "2" ? 2 : 1;
  return std::nullopt;
}

std::optional<int> set_listing(ValueOptionContext& c, const std::string& path) {
  c.assembly.settings.listing_path = path;
  // Marks that the option was met, apart from the path. report_failure writes the listing of a
  // failed run only when this is set, so a fatal error in an argument before --listing leaves
  // none.
  c.assembly.listing_reached = true;
  return std::nullopt;
}

std::optional<int> set_symbols(ValueOptionContext& c, const std::string& path) {
  c.assembly.settings.symbols_path = path;
  return std::nullopt;
}

std::optional<int> set_symbol_format(ValueOptionContext& c, const std::string& name) {
  if (!find_symbol_format(name)) return report_bad_value(c, "Unknown symbol format: " + name);
  c.assembly.settings.symbol_format = name;
  return std::nullopt;
}

std::optional<int> add_search_directory(ValueOptionContext& c, const std::string& dir) {
  c.opener.add_directory(dir);
  return std::nullopt;
}

// Needed because the calls form a ring: apply_arguments finds a row, the row calls
// read_argument_file, and that calls apply_arguments again. The definition stands below the
// tables, in a second unnamed namespace block, which in one translation unit is the same
// namespace.
std::optional<int> apply_arguments(ValueOptionContext& context, std::span<const std::string> arguments);

std::optional<int> read_argument_file(ValueOptionContext& c, const std::string& path) {
  // Tested before the file is read, so an argument file that names itself ends in this error and
  // not in endless recursion.
  if (c.argument_file_depth == max_argument_file_depth) {
    return report_bad_value(c, "Argument files nest too deep at " + path);
  }
  // The file is opened by the name as given, through c.files; the -I directories known to c.opener
  // play no part. The vector must outlive the nested apply_arguments, which sees it through a
  // span.
  std::vector<std::string> arguments = argument_file_lines(read_whole(c.assembly, c.files, path, "argument file"));
  // The callback tells whether a name opens as it stands, seen from the current directory.
  place_in_folder(arguments, folder_of(path), [&](const std::string& name) { return c.files.open(name) != nullptr; });
  ++c.argument_file_depth;
  // The nested call sees this file's lines alone, so an option and its value must stand in the
  // same file: a last line "-f" gives "Missing data-file name after -f" even when more arguments
  // follow on the command line. A status from inside, such as 0 from --help, ends the outer run
  // too.
  std::optional<int> status = apply_arguments(c, arguments);
  --c.argument_file_depth;
  return status;
}

// The help of a second spelling is "" and that of a classic option is null; the extensions screen
// leaves both out. The trailing true makes apply_arguments refuse an empty value, while without it
// the empty value reaches the handler.
constexpr ValueOption value_option_rows[] = {
    {"-f", "data-file name", nullptr, load_named_file},
    {"-C", "comment delimiter", nullptr, set_comment_delimiter},
    {"--comment", "comment delimiter", nullptr, set_comment_delimiter},
    {"--source", "file name", "--source FILE: read the program from FILE instead of standard input", set_source,
     true},
    {"--source-name", "name", "--source-name NAME: the program's name in error reports (default: the file, or <stdin>)",
     set_source_name},
    {"-o", "output file name",
     "-o FILE, --output FILE: write the image to FILE (whole, and only when the run succeeds; - for standard output)",
     set_output, true},
    {"--output", "output file name", "", set_output, true},
    {"--format", "format name",
     "--format NAME: the image as hex (default), bin, ihex, srec, memh, mif, logisim or c", set_format},
    {"--word-bytes", "word width", "--word-bytes N: 1 (default) or 2 bytes a memory word in memh, mif and logisim",
     set_word_bytes},
    {"--listing", "listing file name", "--listing FILE: write a listing of the lines, their addresses and bytes to FILE",
     set_listing, true},
    {"--symbols", "symbol file name", "--symbols FILE: write the labels and their values to FILE", set_symbols, true},
    {"--symbol-format", "format name", "--symbol-format NAME: the symbol file as plain (default), vice, sym or mlb",
     set_symbol_format},
    {"--disassemble", "image file name",
     "--disassemble FILE: print a program that the tables loaded assemble to the image in FILE (--extended)",
     set_disassembly_image, true},
    {"--origin", "address", "--origin ADDR: where a binary image starts for --disassemble (default 0)",
     set_disassembly_origin},
    {"--input-format", "format name",
     "--input-format NAME: the image as bin, ihex or srec (default: recognised by its content)",
     set_disassembly_input_format},
    {"--labels", "label file name",
     "--labels FILE: names for the disassembly's addresses, from a plain, vice, sym or mlb symbol file",
     set_disassembly_labels, true},
    {"--ranges", "range file name",
     "--ranges FILE: what the disassembled bytes are, one range a line: START END code|bytes|words|text|skip",
     set_disassembly_ranges, true},
    {"--entry", "address",
     "--entry ADDR: --disassemble follows the flow from ADDR (repeatable); what is reached is code, the rest data",
     add_disassembly_entry},
    {"--identify", "image file name",
     "--identify FILE: rank the tables of -I, TOLVAR_PATH and the installed directory by how well they read FILE",
     identify_tables, true},
    {"-I", "directory",
     "-I DIR: look for the data files of later -f options in DIR too (before TOLVAR_PATH and the installed tables)",
     add_search_directory},
    {"--check-ignore", "check kind", "--check-ignore KIND: a later --check does not report findings of KIND (repeatable)",
     ignore_check_kind},
    {"--explain", "text", "--explain TEXT: show how the tables loaded so far assemble the line TEXT; no program is read",
     explain_text},
    {"--args-file", "argument file name",
     "--args-file FILE: the arguments in FILE, one a line (# lines are comments), in place of this option",
     read_argument_file, true},
    {"--syntax", "syntax format",
     "--syntax vim: print a Vim syntax file for the tables and the dialect as they stand after the arguments",
     choose_syntax},
};

std::optional<int> ask_for_language_server(ValueOptionContext& c) {
  // Only notes the wish, so later arguments still apply; assemble acts on it when they are done.
  c.assembly.settings.language_server = true;
  return std::nullopt;
}

constexpr ActionOption action_option_rows[] = {
    {"--check", "--check: report the traps in the data files loaded so far, then stop (status 1 on a warning)",
     check_tables},
    {"--no-addresses", "--no-addresses: --disassemble leaves out the address and bytes comment of each line",
     leave_out_disassembly_addresses},
    {"--lsp", "--lsp: serve an editor (the language server protocol) on standard input and output",
     ask_for_language_server},
};

// Returns the status so that a caller can report and end the run in one return statement.
int report_bad_argument(Assembly& a, const std::string& problem) {
  a.diag.err += shown_name(problem) + "\n\"tolvar -?\" for help\n";
  return status_bad_argument;
}

// Applies a row's action; false for an action that is none of the three.
bool apply_action(Settings& settings, const OptionRow& row) {
  // The row names a member of Settings, not an object, which lets constexpr tables serve whichever
  // Settings is passed in. Toggles act on the value so far: "--quiet -q" sets the flag and then
  // clears it.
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
      // Reachable because the row's action is a plain int and the rows may come from the caller.
      return false;
  }
}

const OptionRow* find_flag(std::span<const OptionRow> options, const std::string& argument) {
  // The name is tested for null first, as comparing a std::string with a null pointer is
  // undefined. The rows of the run are searched before the extension flags, so a row with the same
  // name takes precedence.
  auto row = std::find_if(options.begin(), options.end(),
                          [&](const OptionRow& r) { return r.name && argument == r.name; });
  if (row != options.end()) return &*row;
  for (const ExtensionFlag& flag : extension_flag_rows) {
    if (argument == flag.row.name) return &flag.row;
  }
  return nullptr;
}

const ActionOption* find_action_option(const std::string& argument) {
  for (const ActionOption& option : action_option_rows) {
    if (argument == option.name) return &option;
  }
  return nullptr;
}

const ValueOption* find_value_option(const std::string& argument) {
  for (const ValueOption& option : value_option_rows) {
    if (argument == option.name) return &option;
  }
  return nullptr;
}

std::optional<int> report_bad_value(ValueOptionContext& c, const std::string& problem) {
  return report_bad_argument(c.assembly, problem);
}

}  // namespace

// The arrays have static storage, so these spans and the row pointers found in them stay valid for
// the whole run.
std::span<const ExtensionFlag> extension_flags() { return extension_flag_rows; }
std::span<const ValueOption> value_options() { return value_option_rows; }
std::span<const ActionOption> action_options() { return action_option_rows; }

namespace {

// Returns nothing when the arguments are used up, else the status that ends the run. Settings
// changed before a bad argument stay changed. Flags are looked up first, then actions, then
// options with a value, and last the screens, which have no table row.
std::optional<int> apply_arguments(ValueOptionContext& context, std::span<const std::string> arguments) {
  Assembly& a = context.assembly;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (const OptionRow* row = find_flag(context.flag_rows, argument)) {
      // Both --gnu-errors and --no-gnu-errors point at this member, so either one counts as a
      // choice, whatever value it leaves.
      if (row->flag == &Settings::gnu_errors) a.settings.gnu_errors_chosen = true;
      if (!apply_action(a.settings, *row)) {
        a.diag.err += "Unrecognized action: done\n";
        return status_bad_action;
      }
      continue;
    }
    if (const ActionOption* action = find_action_option(argument)) {
      // An action without a status falls through to the next argument; --check returns one and so
      // stops here.
      if (std::optional<int> status = action->apply(context)) return status;
    } else if (const ValueOption* option = find_value_option(argument)) {
      // Must come before the look at arguments[i + 1], which would otherwise read past the end of
      // the span.
      if (i + 1 == arguments.size()) {
        return report_bad_argument(a, "Missing " + std::string(option->value_name) + " after " + argument);
      }
      if (option->names_file && arguments[i + 1].empty()) {
        return report_bad_argument(a, "Empty " + std::string(option->value_name) + " after " + argument);
      }
      // The increment consumes the value, so it is not taken for an option itself: in "-o -s" the
      // output file is named "-s" and spaces stay as they were. With the option at index 0, the
      // value is at 1 and the loop goes on at 2.
      if (std::optional<int> status = option->apply(context, arguments[++i])) return status;
    } else if (argument == "-?" || argument == "--help") {
      print_help_screen(a);
      return 0;
    } else if (argument == "-v" || argument == "--version") {
      print_version_screen(a);
      return 0;
    } else if (argument == "--version-number") {
      print_version_number(a);
      return 0;
    } else if (argument == "--help-extensions") {
      print_extensions_screen(a);
      return 0;
    } else if (argument.empty()) {
      // Handled apart from the case below, where substr(1) on an empty string would throw
      // std::out_of_range.
      return report_bad_argument(a, "Unrecognized empty argument");
    } else {
      return report_bad_argument(a, "Unrecognized argument: " + argument.substr(1));
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> process_arguments(Assembly& a, DataFileOpener& opener, std::span<const std::string> arguments,
                                     std::span<const OptionRow> options, std::span<const std::string> table_dirs) {
  // The context holds references to this search and to the opener, so it must not outlive this
  // call. The search gets the settings by name, before the arguments have changed them.
  DataFileSearch search(opener, table_dirs, a.settings, a.diag);
  ValueOptionContext context{a, search, opener, options};
  // A status from the loop skips the table tools, so a bad argument after "--syntax vim" means no
  // syntax file is printed.
  if (std::optional<int> status = apply_arguments(context, arguments)) return status;
  return finish_table_tools(context);
}

}  // namespace tolvar
