/*
 * Builds the text of the help, version and extensions screens and appends it to the assembly's
 * pending output, without printing or ending the run itself. The help screen shows live settings,
 * while the extensions screen is drawn from the option tables, so a new row there shows up without
 * a change here.
 */
#include "run/screens.h"

#include <cstdio>
#include <string>

#include "run/options.h"
#include "source/assembly.h"
#include "edition.h"

#ifndef TOLVAR_COMPILER_NAME
#define TOLVAR_COMPILER_NAME "unknown"
#endif
#ifndef TOLVAR_VERSION
// Must be a string literal, whether from the build or from here, because print_version_number
// joins it with "\n" at compile time.
#define TOLVAR_VERSION "unknown"
#endif

namespace tolvar {
namespace {

// Used for display only; the code that loads the default table spells the name itself.
constexpr std::string_view default_data_file = "default.dat";
constexpr int comment_delimiter_chars_shown = 5;

std::string on_off(bool flag) { return flag ? "on" : "off"; }

}  // namespace

// The states are those reached so far: "--quiet -?" shows -q as on, while in "-? --quiet" the
// screen comes before the change.
void print_help_screen(Assembly& a) {
  const Settings& s = a.settings;
  std::string& out = a.diag.out;
  out += "Tolvar\n";
  out += "  -s: add spaces to hex output (currently " + on_off(s.spaces) + ")\n";
  out += "  -q: suppress error diagnostics (currently " + on_off(s.quiet) + ")\n";
  out += "  -b: big-endianness of processor (currently " + on_off(s.big_endian) + ")\n";
  out += "  -d: easily debug-piped output (currently " + on_off(s.debug_piped) + ")\n";
  out += "  -f: next argument is additional data-file name\n";
  out += "      Current default data-file is \"" + std::string(default_data_file) + "\"\n";
  out += "  -C: next argument is comment delimiter (max " + std::to_string(comment_delimiter_chars_shown) +
         " chars)\n";
  out += "      Current comment delimiter is \"" + s.comment_delimiter + "\"\n";
  out += "  -v: show version information\n";
  out += "  -?: show help screen\n";
}

void print_version_screen(Assembly& a) {
  char version[16];
  // Hexadecimal without prefix or leading zeros, so 0x0710 prints as "710". A 32-bit value takes
  // at most 8 digits and the terminator, well within 16.
  std::snprintf(version, sizeof version, "%X", edition::compiler_version);
  std::string& out = a.diag.out;
  out += "Tolvar\n";
  out += "  Current version information:\n";
  out += std::string("  Compiled with ") + TOLVAR_COMPILER_NAME + " version " + version + "\n";
  // The date on which this source file was compiled, which may differ from that of the rest of the
  // program.
  out += std::string("  on ") + __DATE__ + "\n";
  out += "  with the " + std::string(edition::memory_model) + " model\n";
}

void print_version_number(Assembly& a) { a.diag.out += TOLVAR_VERSION "\n"; }

void print_extensions_screen(Assembly& a) {
  std::string& out = a.diag.out;
  out += "Tolvar: options beyond the classic set (see the README)\n";
  for (const ValueOption& option : value_options()) {
    // Null is tested before the first character is read; null and "" both leave the option out.
    if (option.help && *option.help) out += std::string("  ") + option.help + "\n";
  }
  // No guard here, so an action row needs a help text.
  for (const ActionOption& option : action_options()) out += std::string("  ") + option.help + "\n";
  for (const ExtensionFlag& flag : extension_flags()) {
    if (*flag.help) out += std::string("  ") + flag.help + "\n";
  }
  // These two are matched by name in apply_arguments and have no table row, so they are listed by
  // hand.
  out += "  --version-number: print the release version alone\n";
  out += "  --help-extensions: show this screen\n";
}

}  // namespace tolvar
