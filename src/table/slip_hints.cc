/*
 * Tries a set of repairs on a line and words a hint for each one that holds. Most checks build a
 * rewritten copy, ask the table whether an entry takes it, and give their hint only then; the
 * checks for extended directives and for "$(" go by the text alone. slip_hints runs nine of them
 * side by side and falls back on a combined case-and-literal repair when none has anything to say.
 * Nothing is kept between calls: each check hands back an optional string, empty for no hint.
 */
#include "table/slip_hints.h"

#include <cctype>
#include <optional>
#include <set>

#include "base/label_chars.h"
#include "base/literal_slips.h"
#include "edition.h"
#include "table/instruction_table.h"
#include "table/matcher.h"

namespace tolvar {
namespace {

using Fix = std::optional<std::string>;

bool upper_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool letter(char c) { return upper_letter(c) || (c >= 'a' && c <= 'z'); }
bool alnum(char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; }

std::string_view trimmed(std::string_view text) {
  while (text.starts_with(' ')) text.remove_prefix(1);
  while (text.ends_with(' ')) text.remove_suffix(1);
  return text;
}

// The proof behind most hints: a rewritten text counts as meant only when an entry matches it.
// Empty text is refused before the table is asked, so callers that accept an empty remainder test
// for that themselves.
bool taken(const InstructionTable& table, std::string_view text) {
  return !text.empty() && find_best_entry(table, text) != nullptr;
}

// The first word of the text in capitals.
std::string first_word(std::string_view text) {
  std::string word;
  for (char c : text) {
    if (!alnum(c)) break;
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return word;
}

// Calls visit(i) for every index outside "..." strings (the extended
// dialect's strings keep their text as written).
template <typename Visit>
void outside_strings(std::string_view text, bool extended, Visit visit) {
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The flag flips before the test, so an opening quote is not visited but the closing one is.
    if (extended && text[i] == '"') in_string = !in_string;
    if (!in_string) visit(i);
  }
}

Fix comment_slip(const InstructionTable& table, std::string_view text, const SlipContext& context) {
  std::size_t at = text.find(';');
  if (at == std::string_view::npos || context.comment_delimiter == ";") return std::nullopt;
  // A quote before the ";" may mean that the ";" is string text, so such an extended line gets no
  // hint, even when the string has already closed.
  if (context.extended && text.substr(0, at).find('"') != std::string_view::npos) return std::nullopt;
  std::string_view before = trimmed(text.substr(0, at));
  // A line that is all comment has nothing before the ";" and gets the hint without asking the
  // table.
  if (!before.empty() && !taken(table, before)) return std::nullopt;
  return "the comment delimiter is " + std::string(context.comment_delimiter) + "; use -C ';'";
}

Fix extended_slip(std::string_view text, const SlipContext& context) {
  if (context.extended) return std::nullopt;
  std::string word = first_word(text);
  if (word == "EQU" || word == "INCLUDE" || word == "DS") return word + " needs --extended";
  if (word != "DB" && word != "DW") return std::nullopt;
  // first_word keeps one character for each it reads, so its length also fits `text`. The string
  // test comes first: in DB "A,B" the comma belongs to the string and must not be told as a list.
  std::string_view operands = text.substr(word.size());
  if (operands.find('"') != std::string_view::npos) return "a string in " + word + " needs --extended";
  if (operands.find(',') != std::string_view::npos) return "a list of values in " + word + " needs --extended";
  if (operands.find_first_of("<>") != std::string_view::npos) return "<X and >X need --extended";
  return std::nullopt;
}

// Lower case in words that start with a letter (mnemonics, registers):
// a number's digits ("$ff") are another slip.
Fix case_slip(const InstructionTable& table, std::string_view text, const SlipContext& context) {
  std::string fixed(text);
  bool changed = false;
  bool in_word = false;
  outside_strings(text, context.extended, [&](std::size_t i) {
    bool starts = alnum(text[i]) && (i == 0 || !alnum(text[i - 1]));
    // Decided at a word's first character and kept to its end: in "ld a,$ff" the words "ld" and
    // "a" are raised, while "ff" after "$" stays, as does a word that starts with a digit, such as
    // "0ffh".
    if (starts) in_word = letter(text[i]) && (i == 0 || text[i - 1] != '$');
    if (!alnum(text[i])) in_word = false;
    if (in_word && text[i] >= 'a' && text[i] <= 'z') {
      fixed[i] = static_cast<char>(text[i] - 'a' + 'A');
      changed = true;
    }
  });
  if (!changed || !taken(table, fixed)) return std::nullopt;
  return "mnemonics and registers are written in capitals: write " + fixed;
}

// The text with every literal slip replaced by the literal meant; empty
// when there is none.
std::string meant_literals(std::string_view text, bool extended, bool& character) {
  std::string fixed;
  bool changed = false;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size();) {
    if (extended && text[i] == '"') in_string = !in_string;
    // A literal may start only where no word or label is running, so the digits in "A10" or "@10"
    // are not taken for numbers of their own.
    bool word_start = i == 0 || (!alnum(text[i - 1]) && text[i - 1] != '@');
    std::size_t end = i + 1;
    if (text[i] == '\'') {
      // A quoted character is three long, as in 'A'; the bound keeps a quote near the end of the
      // line from reaching past it.
      end = std::min(text.size(), i + 3);
    } else {
      while (end < text.size() && alnum(text[end])) ++end;
    }
    std::optional<std::string> meant;
    if (!in_string && word_start && (alnum(text[i]) || text[i] == '$' || text[i] == '\'')) {
      meant = meant_literal(text.substr(i, end - i));
    }
    if (meant) {
      character = character || text[i] == '\'';
      fixed += *meant;
      changed = true;
      i = end;
    } else {
      // Without a literal the step is one character, not the whole candidate. The rest of a word
      // is then copied piece by piece, since a character behind another word character starts
      // nothing.
      fixed += text[i];
      ++i;
    }
  }
  return changed ? fixed : std::string();
}

Fix literal_slip(const InstructionTable& table, std::string_view text, const SlipContext& context) {
  bool character = false;
  std::string fixed = meant_literals(text, context.extended, character);
  if (fixed.empty() || !taken(table, fixed)) return std::nullopt;
  // `character` only ever turns true, so a line with both kinds of slip gets the wording for
  // characters, though `fixed` holds every replacement.
  if (character) return "a character is written as its code: write " + fixed;
  return "a hexadecimal number is written with $ and capital digits: write " + fixed;
}

// Lower case and a number written another way on one line.
Fix case_and_literal_slip(const InstructionTable& table, std::string_view text, const SlipContext& context) {
  bool character = false;
  std::string literals = meant_literals(text, context.extended, character);
  if (literals.empty()) return std::nullopt;
  // The literals are replaced first, so case_slip asks the table about a line with both repairs
  // made. It answers only when it raised a letter itself, so this hint needs both slips.
  Fix fixed = case_slip(table, literals, context);
  if (!fixed) return std::nullopt;
  return *fixed + (character ? " (a character is written as its code)"
                             : " (a hexadecimal number is written with $ and capital digits)");
}

// The marks that stand before an operand marker in the table's patterns,
// such as the "=" of "LDA =#".
std::set<char> immediate_marks(const InstructionTable& table) {
  std::set<char> marks;
  for (std::size_t rank = 0; rank < table.size(); ++rank) {
    const std::string& pattern = table.in_search_order(rank).pattern;
    for (std::size_t i = 1; i < pattern.size(); ++i) {
      char mark = pattern[i - 1];
      // The "(" of a pattern such as "LDA (#)" is on the excluded list and gives no mark; a space
      // is no punctuation and drops out too.
      bool punctuation = std::ispunct(static_cast<unsigned char>(mark)) &&
                         std::string_view(",()[]+-#$@").find(mark) == std::string_view::npos;
      if ((pattern[i] == '#' || pattern[i] == '$') && punctuation) marks.insert(mark);
    }
  }
  return marks;
}

// The table's own mark first ("LDA #5" meant "LDA =5", not the zero-page
// "LDA 5"), then no mark at all.
Fix immediate_slip(const InstructionTable& table, std::string_view text) {
  std::size_t hash = text.find('#');
  // A "#" at the very end has no operand behind it to mark.
  if (hash == std::string_view::npos || hash + 1 >= text.size()) return std::nullopt;
  // The set yields the marks in character order, and the first one that makes a line the table
  // takes is told.
  for (char mark : immediate_marks(table)) {
    std::string fixed(text);
    fixed[hash] = mark;
    if (taken(table, fixed)) {
      return "this table marks an immediate operand with '" + std::string(1, mark) + "': write " + fixed;
    }
  }
  std::string fixed(text);
  fixed.erase(hash, 1);
  if (taken(table, fixed)) return "'#' marks no immediate operand in this table: write " + fixed;
  return std::nullopt;
}

// Words that a pattern holds as they are (register names and the like).
std::set<std::string> pattern_words(const InstructionTable& table) {
  std::set<std::string> words;
  for (std::size_t rank = 0; rank < table.size(); ++rank) {
    const std::string& pattern = table.in_search_order(rank).pattern;
    for (std::size_t i = 0; i < pattern.size();) {
      std::size_t end = i;
      while (end < pattern.size() && alnum(pattern[end])) ++end;
      // "LD A,#" gives "LD" and "A"; a marker is not a word character, so it ends a word and
      // enters none.
      if (end > i) words.emplace(pattern.substr(i, end - i));
      i = end + 1;
    }
  }
  return words;
}

Fix label_definition_slip(const InstructionTable& table, std::string_view text) {
  if (text.empty() || !letter(text[0])) return std::nullopt;
  std::size_t colon = 0;
  while (colon < text.size() && label_class::rule(text[colon]) && text[colon] != ':') ++colon;
  // The scan also stops at a character that the label rule refuses, so a colon further on does not
  // make the line a definition.
  if (colon >= text.size() || text[colon] != ':') return std::nullopt;
  std::string_view rest = trimmed(text.substr(colon + 1));
  // A label alone on its line is enough; otherwise what follows must be a line the table takes.
  // "LOOP: NOP" has its colon at 4 and "NOP" as the rest, and the hint names "@LOOP:".
  if (!rest.empty() && !taken(table, rest)) return std::nullopt;
  return "a label starts with @: write @" + std::string(text.substr(0, colon + 1));
}

Fix label_reference_slip(const InstructionTable& table, std::string_view text) {
  std::size_t space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  std::set<std::string> known = pattern_words(table);
  for (std::size_t i = space + 1; i < text.size(); ++i) {
    // Only a letter right after one of these characters starts an operand word; later letters of
    // the same word fail the test. Starting past the first space keeps the mnemonic out and `i -
    // 1` in range.
    if (!letter(text[i]) || std::string_view(" ,(+-[").find(text[i - 1]) == std::string_view::npos) continue;
    std::size_t end = i;
    while (end < text.size() && alnum(text[end])) ++end;
    // A register name must not be read as a label: a pattern whose marker takes any operand could
    // accept it with "@" in front and give a false hint.
    if (known.contains(std::string(text.substr(i, end - i)))) continue;
    std::string fixed = std::string(text.substr(0, i)) + "@" + std::string(text.substr(i));
    if (taken(table, fixed)) return "a label is written with @: write " + fixed;
  }
  return std::nullopt;
}

// "@X+1" where an operand stands: the same inside "$( )".
Fix expression_slip(const InstructionTable& table, std::string_view text) {
  for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
    // An "@" right behind "$(" already stands in a constant expression.
    if (at > 0 && text[at - 1] == '(' && at > 1 && text[at - 2] == '$') continue;
    std::size_t end = at + 1;
    while (end < text.size() && label_class::rule(text[end]) && text[end] != '*' && text[end] != '/') ++end;
    if (end >= text.size() || std::string_view("+-*/").find(text[end]) == std::string_view::npos) continue;
    // In "LD (@X+1),A" `at` is 4, the name ends at 6 and the operand at 8, where a ")" with no "("
    // of its own belongs to the pattern. The line tried is "LD ($(@X+1)),A", or "LD (@X),A" in a
    // build without expressions.
    std::size_t name_end = end;
    int depth = 0;
    while (end < text.size() && text[end] != ',' && text[end] != ' ' && !(text[end] == ')' && depth == 0)) {
      depth += text[end] == '(' ? 1 : text[end] == ')' ? -1 : 0;
      ++end;
    }
    std::string_view written = text.substr(at, end - at);
    std::string expression = "$(" + std::string(written) + ")";
    // Without constant expressions, the label alone stands in: an
    // expression that holds a label takes the fields a label takes.
    std::string_view stand_in = edition::has_expressions ? std::string_view(expression) : text.substr(at, name_end - at);
    std::string fixed = std::string(text.substr(0, at)) + std::string(stand_in) + std::string(text.substr(end));
    if (!taken(table, fixed)) {
      // Only a number is taken there: the field is a byte field.
      std::string number = std::string(text.substr(0, at)) + "0" + std::string(text.substr(end));
      if (taken(table, number)) return "a byte operand never takes a label, not even in a constant expression " + expression;
      continue;
    }
    if constexpr (!edition::has_expressions) {
      return "arithmetic on a label needs a constant expression " + expression + ", which only the full build, tolvar, has";
    }
    return "arithmetic on a label is a constant expression: write " + expression;
  }
  return std::nullopt;
}

// The presence of "$(" is enough here, as the table is not asked; a build that has expressions
// gives nothing.
Fix compact_expression_slip(std::string_view text) {
  if (edition::has_expressions || text.find("$(") == std::string_view::npos) return std::nullopt;
  return std::string(expressions_need_full_build);
}

}  // namespace

std::vector<std::string> slip_hints(const InstructionTable& table, std::string_view text, const SlipContext& context) {
  std::vector<std::string> hints;
  // Every check runs before the loop starts, in the order written, so the hints come in this order
  // and one line can get several. The list's elements are constant, so `fix` is a copy, and the
  // move below empties only that copy.
  for (Fix fix : {comment_slip(table, text, context), extended_slip(text, context), case_slip(table, text, context),
                  literal_slip(table, text, context), immediate_slip(table, text),
                  label_definition_slip(table, text), label_reference_slip(table, text), expression_slip(table, text),
                  compact_expression_slip(text)}) {
    if (fix) hints.push_back(std::move(*fix));
  }
  // case_slip and literal_slip each repair one thing, so a line with both slips can fail both: the
  // table is asked about a half-repaired text.
  if (hints.empty()) {
    if (Fix fix = case_and_literal_slip(table, text, context)) hints.push_back(std::move(*fix));
  }
  return hints;
}

}  // namespace tolvar
