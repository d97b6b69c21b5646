// The man page, --help-extensions and the bash completion name exactly what
// the program accepts: every option of the parser's tables is in tolvar(1),
// every option beyond the classic set on --help-extensions, and the
// completion's lists of classic options, image formats, symbol formats and
// check kinds equal the program's own tables.
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/options.h"
#include "run/screens.h"
#include "output/image_formats.h"
#include "output/symbol_files.h"
#include "source/assembly.h"
#include "table_authoring/table_check.h"

namespace tolvar::test {
namespace {

// Options that the parser reads outside its tables: they print a screen.
const std::vector<std::string> classic_screen_options = {"-?", "--help", "-v", "--version"};
const std::vector<std::string> extension_screen_options = {"--version-number", "--help-extensions"};

std::string file_text(const std::string& relative) {
  std::ifstream stream(std::string(TOLVAR_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

std::vector<std::string> classic_options() {
  std::vector<std::string> names;
  for (const OptionRow& row : option_table) names.emplace_back(row.name);
  for (const ValueOption& option : value_options()) {
    if (!option.help) names.emplace_back(option.name);
  }
  names.insert(names.end(), classic_screen_options.begin(), classic_screen_options.end());
  return names;
}

std::vector<std::string> extension_options() {
  std::vector<std::string> names;
  for (const ValueOption& option : value_options()) {
    if (option.help) names.emplace_back(option.name);
  }
  for (const ActionOption& option : action_options()) names.emplace_back(option.name);
  for (const ExtensionFlag& flag : extension_flags()) names.emplace_back(flag.row.name);
  names.insert(names.end(), extension_screen_options.begin(), extension_screen_options.end());
  return names;
}

// `name` stands in `text` as a word of its own: "--source" is not found in
// "--source-name".
bool names_option(const std::string& text, const std::string& name) {
  auto is_name_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; };
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    std::size_t end = at + name.size();
    if ((at == 0 || !is_name_char(text[at - 1])) && (end == text.size() || !is_name_char(text[end]))) return true;
  }
  return false;
}

// The OPTIONS section of tolvar(1), "\-" read as the "-" it prints.
std::string man_page_options() {
  std::string page = file_text("man/tolvar.1");
  for (std::size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at)) page.erase(at, 1);
  std::size_t start = page.find("\n.SH OPTIONS\n");
  std::size_t end = page.find("\n.SH ", start + 1);
  return start == std::string::npos ? "" : page.substr(start, end - start);
}

// The words of the completion's `variable="..."` list.
std::set<std::string> completion_list(const std::string& variable) {
  std::string script = file_text("completion/tolvar");
  std::string opening = "\n" + variable + "=\"";
  std::size_t start = script.find(opening);
  if (start == std::string::npos) return {};
  start += opening.size();
  std::istringstream words(script.substr(start, script.find('"', start) - start));
  return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

TEST(DocumentedOptions, ManPageNamesEveryOptionAndHelpExtensionsEveryExtension) {
  std::string man_options = man_page_options();
  ASSERT_FALSE(man_options.empty());
  Assembly run;
  print_extensions_screen(run);
  for (const std::string& name : classic_options()) EXPECT_TRUE(names_option(man_options, name)) << name;
  for (const std::string& name : extension_options()) {
    EXPECT_TRUE(names_option(man_options, name)) << name << " is not in tolvar(1)";
    EXPECT_TRUE(names_option(run.diag.out, name)) << name << " is not on --help-extensions";
  }
}

// The man page's OPTIONS name every value the program takes after
// --format, --symbol-format and --check-ignore.
TEST(DocumentedOptions, ManPageNamesEveryFormatAndCheckKind) {
  std::string man_options = man_page_options();
  for (const ImageFormat& format : image_formats()) EXPECT_TRUE(names_option(man_options, format.name)) << format.name;
  for (const SymbolFormat& format : symbol_formats()) EXPECT_TRUE(names_option(man_options, format.name)) << format.name;
  for (unsigned kind = 0; kind < check_kind_count; ++kind) {
    std::string name(check_kind_name(static_cast<CheckKind>(kind)));
    EXPECT_TRUE(names_option(man_options, name)) << name << " is not in tolvar(1)";
  }
}

TEST(DocumentedOptions, CompletionListsEqualTheProgramsTables) {
  std::vector<std::string> classic = classic_options();
  EXPECT_EQ(completion_list("_tolvar_classic"), std::set<std::string>(classic.begin(), classic.end()));
  std::set<std::string> valued;
  for (const ValueOption& option : value_options()) valued.insert(option.name);
  EXPECT_EQ(completion_list("_tolvar_value_options"), valued);
  std::set<std::string> formats;
  for (const ImageFormat& format : image_formats()) formats.insert(format.name);
  EXPECT_EQ(completion_list("_tolvar_formats"), formats);
  std::set<std::string> symbol_format_names;
  for (const SymbolFormat& format : symbol_formats()) symbol_format_names.insert(format.name);
  EXPECT_EQ(completion_list("_tolvar_symbol_formats"), symbol_format_names);
  std::set<std::string> kinds;
  for (unsigned kind = 0; kind < check_kind_count; ++kind) {
    kinds.emplace(check_kind_name(static_cast<CheckKind>(kind)));
  }
  EXPECT_EQ(completion_list("_tolvar_check_kinds"), kinds);
}

}  // namespace
}  // namespace tolvar::test
