// Findings on patterns: what no normalised source line can equal, and
// markers whose operand scan takes the next fixed character along.
#include <algorithm>

#include "base/case_folding.h"
#include "base/label_chars.h"
#include "base/literals.h"
#include "base/spaces.h"
#include "edition.h"
#include "table/pattern_markers.h"
#include "table_authoring/check_families.h"

namespace tolvar {
namespace {

// Where the extended rule changes a tab of the pattern (one outside a
// string), or npos. The pattern has no leading, trailing or doubled space,
// so the first character the rule changes is such a tab.
std::size_t tab_outside_strings(std::string_view pattern) {
  std::string normalised(pattern);
  normalize_spaces(normalised, SpaceRule::extended);
  auto [at, unused] = std::mismatch(pattern.begin(), pattern.end(), normalised.begin(), normalised.end());
  return at == pattern.end() ? std::string_view::npos : static_cast<std::size_t>(at - pattern.begin());
}

// Where a lower-case letter stands that the extended dialect folds in every
// source line (one outside strings, character literals and names), or npos.
std::size_t folded_letter(std::string_view pattern) {
  std::string folded(pattern);
  fold_case(pattern, folded.data());
  auto [at, unused] = std::mismatch(pattern.begin(), pattern.end(), folded.begin(), folded.end());
  return at == pattern.end() ? std::string_view::npos : static_cast<std::size_t>(at - pattern.begin());
}

// Why no source line can equal the pattern, or empty when one can.
std::string never_a_line(std::string_view pattern, std::string_view comment_delimiter, SpaceRule rule) {
  if (pattern.empty()) return "the pattern is empty (the line begins with '|'), so it never matches";
  if (pattern.starts_with(' ')) return "the pattern begins with a space; source lines are normalised without one";
  if (pattern.ends_with(' ')) {
    return "the pattern ends with a space (after the cut to 30 characters); source lines are normalised without one";
  }
  if (std::size_t twice = pattern.find("  "); twice != std::string_view::npos) {
    return "the pattern has two spaces in a row at " + column_of(twice) +
           "; source lines are normalised to single spaces";
  }
  if (rule == SpaceRule::extended) {
    if (std::size_t tab = tab_outside_strings(pattern); tab != std::string_view::npos) {
      return "the pattern holds a tab at " + column_of(tab) +
             "; under --extended a tab outside a string is white space, and source lines are normalised to "
             "single spaces";
    }
    if (std::size_t letter = folded_letter(pattern); letter != std::string_view::npos) {
      return "the pattern holds the lower-case letter " + quoted(pattern.substr(letter, 1)) + " at " +
             column_of(letter) + "; under --extended source lines are matched in upper case";
    }
  }
  if (!comment_delimiter.empty()) {
    if (std::size_t at = pattern.find(comment_delimiter); at != std::string_view::npos) {
      return "the pattern holds the comment delimiter " + quoted(comment_delimiter) + " at " + column_of(at) +
             ", where every source line is cut";
    }
  }
  return "";
}

// Why the character after a marker is taken into the marker's operand, or
// empty when it is not.
std::string absorbed(char marker, char next) {
  if (next >= '0' && next <= '9') {
    return edition::has_expressions ? "every number and label there takes it as one more digit; only a $(...) "
                                      "operand leaves it to match"
                                    : "every operand there takes it as one more digit, so the entry never matches";
  }
  if (digit_value(next) >= 0) {
    return marker != '$' ? "a $-hexadecimal number there takes it as a digit; only decimal numbers leave it to match"
                         : "a $-hexadecimal number or a label there takes it along; only decimal numbers leave it to "
                           "match";
  }
  if (marker == '$' && !is_pattern_marker(next, false) && is_label_char(next)) {
    return "a label there takes it into its name; only numbers leave it to match";
  }
  return "";
}

// Where a ';' outside strings and character literals starts a comment
// of every extended source line, or npos.
std::size_t semicolon_cut(std::string_view pattern, SpaceRule rule) {
  return rule == SpaceRule::extended ? extended_comment_start(pattern, ";") : std::string_view::npos;
}

}  // namespace

bool pattern_can_be_a_line(std::string_view pattern, std::string_view comment_delimiter, SpaceRule rule) {
  return pattern.find('\n') == std::string_view::npos && never_a_line(pattern, comment_delimiter, rule).empty() &&
         semicolon_cut(pattern, rule) == std::string_view::npos;
}

void check_pattern(const TableEntry& entry, std::string_view comment_delimiter, SpaceRule rule,
                   Findings& findings) {
  std::string_view pattern = entry.pattern;
  if (pattern.find('\n') != std::string_view::npos) return;  // lines joined it: told by the layout
  if (std::string why = never_a_line(pattern, comment_delimiter, rule); !why.empty()) {
    findings.add(CheckKind::unmatchable, entry, why);
    return;
  }
  if (std::size_t at = semicolon_cut(pattern, rule); at != std::string_view::npos) {
    findings.add(CheckKind::semicolon_in_pattern, entry,
                 "the pattern holds ';' at " + column_of(at) +
                     ", where under --extended every source line's comment starts, so it never matches");
    return;
  }
  // The classic reader keeps a tab as it is: only a line with the same tab
  // matches. (The extended one keeps it only inside a string, as a pattern
  // has it.)
  std::size_t tab = pattern.find('\t');
  if (rule == SpaceRule::classic && tab != std::string_view::npos) {
    findings.add(CheckKind::tab_in_pattern, entry,
                 "the pattern holds a tab at " + column_of(tab) +
                     ": a source line matches it only with a tab in that place, never with a space");
  }
  for (std::size_t j = 0; j + 1 < pattern.size(); ++j) {
    if (!is_pattern_marker(pattern[j], entry.origin.extended)) continue;
    std::string why = absorbed(pattern[j], pattern[j + 1]);
    if (why.empty()) continue;
    findings.add(CheckKind::marker_absorbs, entry,
                 quoted(pattern.substr(j + 1, 1)) + " directly after the " + quoted(pattern.substr(j, 1)) + " at " +
                     column_of(j) + " is read as part of the operand: " + why);
  }
}

}  // namespace tolvar
