// Findings on templates: characters that look meant but place nothing or
// something else, and comments written into a template.
#include "base/literals.h"
#include "table/template_fields.h"
#include "table_authoring/check_families.h"

namespace tolvar {
namespace {

using Kind = TemplateField::Kind;

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_hex_letter(char c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool is_hex_char(char c) { return (c >= '0' && c <= '9') || is_hex_letter(c); }
constexpr std::string_view comment_marks = ";/*!'\"";

// The byte a pair (or a lone last digit) places.
std::string pair_byte(std::string_view chars) { return hex_byte(static_cast<std::uint8_t>(hex_pair_value(chars))); }

// Where a comment seems to begin: a word of two or more letters that are
// not all hex digits, or a comment mark. The template's length when none.
std::size_t comment_start(std::string_view encoding) {
  // For "C9 LDA" the run "C" is too short, and "LDA" has a letter that is no hex digit, so the
  // result is 3. "ADD" consists of hex digits alone and is not taken for a comment.
  for (std::size_t k = 0; k < encoding.size(); ++k) {
    if (comment_marks.find(encoding[k]) != std::string_view::npos) return k;
    if (!is_letter(encoding[k])) continue;
    std::size_t end = k;
    bool hex_only = true;
    for (; end < encoding.size() && is_letter(encoding[end]); ++end) hex_only = hex_only && is_hex_letter(encoding[end]);
    if (end - k >= 2 && !hex_only) return k;
    // Goes on behind the whole run, so that its tail is not judged as a word of its own.
    k = end - 1;
  }
  return encoding.size();
}

// Tells everything from `start` on as one finding, with the bytes and operands the supposed
// comment adds. `start` must lie inside the template, because the character there is read. In "C9
// LDA" the L is skipped and "DA" pairs, so the comment places DA.
void report_comment(const TableEntry& entry, const std::vector<TemplateField>& fields, std::size_t start,
                    Findings& findings) {
  std::string_view encoding = entry.encoding;
  std::string placed;
  int operands = 0;
  for (const TemplateField& field : fields) {
    // A pair that begins before `start` and reaches into the comment is left out here;
    // check_template has already looked at it.
    if (field.at < start) continue;
    if (field.kind == Kind::pair || field.kind == Kind::lone_digit) {
      if (!placed.empty()) placed += ' ';
      placed += pair_byte(encoding.substr(field.at, field.length));
    }
    if (field.takes_operand()) ++operands;
  }
  bool mark = comment_marks.find(encoding[start]) != std::string_view::npos;
  // For a comment mark the loop below does not run, as the mark is quoted by itself.
  std::size_t word_end = start + 1;
  while (!mark && word_end < encoding.size() && is_letter(encoding[word_end])) ++word_end;
  std::string what = mark ? quoted(encoding.substr(start, 1)) + " (" + column_of(start) + "), which reads like a comment mark"
                          : "the word " + quoted(encoding.substr(start, word_end - start)) + " (" + column_of(start) +
                                "), which reads like a comment";
  // Letters may all be skipped, as in "C9 ret"; the text then warns of the capitals that would
  // pair.
  std::string effect = placed.empty() ? "it places nothing there, but a letter A-F would pair"
                                      : "from there on it places " + placed;
  if (operands > 0) effect += " and takes " + std::to_string(operands) + " more operand" + (operands > 1 ? "s" : "");
  findings.add(CheckKind::template_comment, entry, "the template holds " + what + "; a template has no comments, and " + effect);
}

// A run of letters skipped where a pair could begin, from fields[first].
std::size_t report_skipped_letters(const TableEntry& entry, const std::vector<TemplateField>& fields, std::size_t first,
                                   Findings& findings) {
  std::string_view encoding = entry.encoding;
  // Neighbouring skipped letters are joined into one finding. A skipped space is no letter and
  // ends the run, so the fields from `first` to `last` are adjacent characters.
  std::size_t last = first;
  while (last + 1 < fields.size() && fields[last + 1].kind == Kind::skipped && is_letter(encoding[fields[last + 1].at]))
    ++last;
  std::size_t at = fields[first].at;
  std::string_view run = encoding.substr(at, fields[last].at + 1 - at);
  std::string text = quoted(run) + " (" + column_of(at) + ") places nothing: ";
  // The first letter speaks for the whole run: two or more letters with one that is no hex digit
  // count as a comment, and check_template stops before that. What comes here is either hex
  // letters or a single letter.
  if (is_hex_letter(run[0])) {
    std::string upper(run);
    // Capital A-F would have begun a pair, so these are lower case and the shift holds: 'b' is 98
    // - 97 + 65 = 66, 'B'.
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    text += "a pair begins only with 0-9 or A-F, so lower-case letters are skipped (write " + quoted(upper) + ")";
  } else {
    text += "it is no hex digit, so the template skips it";
  }
  findings.add(CheckKind::skipped_letter, entry, text);
  // The index of the last field used up; the caller's loop steps on from there, so the run is not
  // told again letter by letter.
  return last;
}

void report_pair(const TableEntry& entry, const TemplateField& field, Findings& findings) {
  std::string_view encoding = entry.encoding;
  std::string_view pair = encoding.substr(field.at, 2);
  // A second hex character of either case makes an ordinary pair. Anything else, like the '$' in
  // "3$", was swallowed by the digit before it.
  if (is_hex_char(pair[1])) return;
  std::string text = quoted(pair) + " (" + column_of(field.at) + ") is one hex pair that places " +
                     pair_byte(pair);
  // '~' is asked for separately and counts only in a file declared extended; elsewhere it gets the
  // general wording.
  bool marker = is_field_marker(pair[1], entry.origin.extended) || (pair[1] == skip_marker && entry.origin.extended);
  text += marker ? ": the " + quoted(pair.substr(1)) + " in it is no field and takes no operand"
                 : ": a digit always pairs with the character after it";
  findings.add(CheckKind::broken_pair, entry, text);
}

}  // namespace

void check_template(const TableEntry& entry, Findings& findings) {
  std::string_view encoding = entry.encoding;
  std::vector<TemplateField> fields = template_fields(encoding, entry.origin.extended);
  std::size_t comment = comment_start(encoding);
  // Stops at the supposed comment, whose characters would otherwise each bring findings of their
  // own; report_comment sums them up in one.
  for (std::size_t f = 0; f < fields.size() && fields[f].at < comment; ++f) {
    const TemplateField& field = fields[f];
    char c = encoding[field.at];
    if (field.kind == Kind::pair) {
      report_pair(entry, field, findings);
    } else if (field.kind == Kind::lone_digit) {
      findings.add(CheckKind::lone_digit, entry,
                   "the last character " + quoted(encoding.substr(field.at, 1)) + " (" + column_of(field.at) +
                       ") stands alone and places " + pair_byte(encoding.substr(field.at, 1)));
    } else if (field.kind == Kind::skipped && is_letter(c)) {
      f = report_skipped_letters(entry, fields, f, findings);
    } else if (field.kind == Kind::skipped && c == skip_marker) {
      findings.add(CheckKind::undeclared_tilde, entry,
                   "'~' (" + column_of(field.at) +
                       ") is skipped: it takes an operand only in a file whose first line is '*tolvar: extended'");
    } else if (field.kind == Kind::skipped && c == signed_byte_marker) {
      findings.add(CheckKind::undeclared_signed, entry,
                   "'+' (" + column_of(field.at) +
                       ") is skipped: it places a signed byte only in a file whose first line is '*tolvar: extended'");
    } else if (field.kind == Kind::skipped && is_field_marker(c, true)) {
      // Asks by the extended rule although the file's own rule skipped the character, which finds
      // the markers that only a declared file knows.
      std::string_view places = c == long_marker ? "a 24-bit field" : "a word of a fixed byte order";
      findings.add(CheckKind::undeclared_field, entry,
                   quoted(encoding.substr(field.at, 1)) + " (" + column_of(field.at) + ") is skipped: it places " +
                       std::string(places) + " only in a file whose first line is '*tolvar: extended'");
    }
  }
  // comment_start gives the template's length when it finds nothing, so this test also keeps
  // report_comment from reading past the end.
  if (comment < encoding.size()) report_comment(entry, fields, comment, findings);
}

}  // namespace tolvar
