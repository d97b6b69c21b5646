#include "editing/vim_syntax.h"

#include <array>
#include <cstdio>
#include <set>
#include <vector>

#include "base/label_chars.h"
#include "base/shown_names.h"
#include "expansion/directive_words.h"
#include "expansion/macro_names.h"
#include "table/instruction_table.h"

namespace tolvar {
namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

// Words that Vim's ":syntax keyword" takes as its own options (in any
// case); such a word is highlighted by a match instead.
constexpr std::array<std::string_view, 13> vim_keyword_options = {
    "contained", "containedin", "nextgroup", "transparent", "skipwhite", "skipnl",  "skipempty",
    "oneline",   "fold",        "display",   "extend",      "conceal",   "cchar"};

bool is_keyword_option(std::string_view word) {
  for (std::string_view option : vim_keyword_options) {
    if (same_regardless_of_case(word, option)) return true;
  }
  return false;
}

struct Words {
  std::set<std::string> mnemonics;
  std::set<std::string> registers;
  std::set<std::string> directives;
  bool dotted = false;  // a mnemonic holds '.', which then is a keyword character
};

// A mnemonic Vim can hold as a keyword: a letter or '_' first, then
// letters, digits, '_' and '.'.
bool is_keyword_word(std::string_view word) {
  if (word.empty() || !(is_letter(word[0]) || word[0] == '_')) return false;
  for (char c : word) {
    if (!is_word_char(c) && c != '.') return false;
  }
  return true;
}

// The runs of letters, digits and '_' in an operand text that hold letters only.
void add_letter_words(std::string_view operands, std::set<std::string>& words) {
  std::size_t i = 0;
  while (i < operands.size()) {
    if (!is_word_char(operands[i])) {
      ++i;
      continue;
    }
    std::size_t start = i;
    bool letters = true;
    for (; i < operands.size() && is_word_char(operands[i]); ++i) letters = letters && is_letter(operands[i]);
    if (letters) words.emplace(operands.substr(start, i - start));
  }
}

Words table_words(const InstructionTable& table, bool extended) {
  Words words;
  if (extended) {
    for (std::string_view word : line_directive_words()) words.directives.emplace(word);
    for (auto d = static_cast<int>(Directive::macro); d <= static_cast<int>(Directive::endif); ++d) {
      words.directives.emplace(directive_name(static_cast<Directive>(d)));
    }
  }
  for (const TableEntry& entry : table.search_order()) {
    std::string_view pattern = entry.pattern;
    if (table.is_directive(&entry)) {
      words.directives.emplace(pattern.substr(0, pattern.find(' ')));
      continue;
    }
    std::size_t space = pattern.find(' ');
    std::string_view mnemonic = pattern.substr(0, space);
    if (is_keyword_word(mnemonic)) {
      words.mnemonics.emplace(mnemonic);
      words.dotted = words.dotted || mnemonic.find('.') != std::string_view::npos;
    }
    if (space != std::string_view::npos) add_letter_words(pattern.substr(space + 1), words.registers);
  }
  // A word that is a mnemonic too, or a directive that an entry shadows,
  // is the mnemonic.
  for (const std::string& mnemonic : words.mnemonics) {
    words.registers.erase(mnemonic);
    words.directives.erase(mnemonic);
  }
  for (const std::string& directive : words.directives) words.registers.erase(directive);
  return words;
}

// "syntax keyword" lines of at most eight words each; words Vim would take
// as options become matches.
void write_keywords(std::string& out, const char* group, const std::set<std::string>& words) {
  std::vector<std::string_view> plain;
  for (const std::string& word : words) {
    if (is_keyword_option(word)) {
      out += "syn match " + std::string(group) + " \"\\<" + word + "\\>\"\n";
    } else {
      plain.push_back(word);
    }
  }
  for (std::size_t i = 0; i < plain.size(); i += 8) {
    out += "syn keyword ";
    out += group;
    for (std::size_t k = i; k < plain.size() && k < i + 8; ++k) {
      out += ' ';
      out += plain[k];
    }
    out += '\n';
  }
}

// A character for a Vim pattern: letters and digits as they are, other
// ASCII as "\%xNN" (inside a collection "\xNN"), so that no character of
// the text is special to Vim or ends the pattern.
std::string pattern_char(char c, bool in_collection) {
  if (is_letter(c) || is_digit(c) || static_cast<unsigned char>(c) >= 0x80) return std::string(1, c);
  std::array<char, 8> code{};
  std::snprintf(code.data(), code.size(), in_collection ? "\\x%02x" : "\\%%x%02x", static_cast<unsigned char>(c));
  return code.data();
}

// The collection of the label characters of this build, in ranges.
std::string label_collection() {
  std::string out = "[";
  int c = 0x21;
  while (c < 0x7F) {
    if (!is_label_char(static_cast<char>(c))) {
      ++c;
      continue;
    }
    int last = c;
    while (last + 1 < 0x7F && is_label_char(static_cast<char>(last + 1))) ++last;
    out += pattern_char(static_cast<char>(c), true);
    if (last > c + 1) out += '-';
    if (last > c) out += pattern_char(static_cast<char>(last), true);
    c = last + 1;
  }
  return out + "]";
}

void write_numbers_and_names(std::string& out, bool extended) {
  out += "syn match tolvarNumber \"\\<\\d\\+\"\n";
  if (extended) {
    out += "syn match tolvarNumber \"\\$\\x\\+\"\n";
    out += "syn match tolvarNumber \"%[01]\\+\"\n";
  } else {
    out += "syn match tolvarNumber \"\\$[0-9A-F]\\+\"\n";
  }
  std::string name = label_collection();
  if (extended) {
    out += "syn match tolvarName \"@\\.\\=" + name + "\\+\\%(\\." + name + "\\+\\)*\"\n";
    out += "syn match tolvarLabel \"^[ \\t]*\\zs@[^:]*:\"\n";
    out += "syn match tolvarParameter \"\\\\\\h\\w*\"\n";
    out += "syn match tolvarCharacter \"\\w\\@1<!'\\%(\\\\x\\x\\x\\|\\\\.\\|[^\\\\]\\)'\"\n";
    out += "syn region tolvarString start=+\"+ skip=+\\\\.+ end=+\"\\|$+\n";
  } else {
    out += "syn match tolvarName \"@" + name + "\\+\"\n";
    out += "syn match tolvarLabel \"^ *\\zs@[^:]*:\"\n";
  }
}

// Comments come last: where one starts at the same place as another item,
// the comment is what the assembler sees.
void write_comments(std::string& out, std::string_view delimiter, bool extended) {
  if (delimiter.empty()) {
    out += "syn match tolvarComment \"^.*\"\n";  // the empty delimiter makes every line a comment
    return;
  }
  out += "syn match tolvarComment \"";
  for (char c : delimiter) out += pattern_char(c, false);
  out += ".*\"\n";
  if (extended) out += "syn match tolvarComment \";.*\"\n";
}

constexpr std::array<std::array<const char*, 2>, 10> group_links = {{
    {"tolvarMnemonic", "Statement"},
    {"tolvarRegister", "Type"},
    {"tolvarDirective", "PreProc"},
    {"tolvarNumber", "Number"},
    {"tolvarName", "Identifier"},
    {"tolvarLabel", "Label"},
    {"tolvarParameter", "Special"},
    {"tolvarCharacter", "Character"},
    {"tolvarString", "String"},
    {"tolvarComment", "Comment"},
}};

std::string header(const InstructionTable& table, const SyntaxDialect& dialect) {
  std::string out = "\" Vim syntax file: tolvar assembly";
  if (dialect.extended) out += ", the extended dialect";
  out += "\n\" Made by tolvar --syntax vim from";
  if (table.data_file_count() == 0) out += " no table";
  for (std::size_t i = 0; i < table.data_file_count(); ++i) {
    out += ' ';
    out += shown_name(table.data_file_name(static_cast<std::uint16_t>(i)));  // no line of its own
  }
  out += "\nif exists(\"b:current_syntax\")\n  finish\nendif\n\n";
  return out;
}

}  // namespace

std::string vim_syntax(const InstructionTable& table, const SyntaxDialect& dialect) {
  Words words = table_words(table, dialect.extended);
  std::string out = header(table, dialect);
  // The extended dialect matches a line in upper case.
  out += dialect.extended ? "syn case ignore\n" : "syn case match\n";
  out += words.dotted ? "syn iskeyword @,48-57,_,.\n" : "syn iskeyword @,48-57,_\n";
  write_keywords(out, "tolvarDirective", words.directives);
  write_keywords(out, "tolvarRegister", words.registers);
  write_keywords(out, "tolvarMnemonic", words.mnemonics);
  write_numbers_and_names(out, dialect.extended);
  write_comments(out, dialect.comment_delimiter, dialect.extended);
  out += '\n';
  for (const auto& [group, link] : group_links) out += std::string("hi def link ") + group + " " + link + "\n";
  out += "\nlet b:current_syntax = \"tolvar\"\n";
  return out;
}

}  // namespace tolvar
