#include "editing/program_format.h"

#include "base/display_columns.h"
#include "base/spaces.h"
#include "source/line_reader.h"

namespace tolvar {
namespace {

struct LineRule {
  std::string_view delimiter;
  SpaceRule spaces;
  std::size_t limit;  // the most characters a line holds
  bool blank(char c) const { return c == ' ' || (spaces == SpaceRule::extended && c == '\t'); }
};

// The line's two parts: what the assembler reads, and the comment.
struct LineParts {
  std::string_view code;
  std::string_view comment;
};

LineParts parts_of(std::string_view line, const LineRule& rule) {
  std::size_t at = comment_start(line, rule.delimiter, rule.spaces);
  if (at == std::string_view::npos) return {line, {}};
  return {line.substr(0, at), line.substr(at)};
}

std::string_view trimmed(std::string_view text, const LineRule& rule) {
  while (!text.empty() && rule.blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && rule.blank(text.back())) text.remove_suffix(1);
  return text;
}

// What the assembler reads of a line's code: its label ("@NAME:" as
// normalised) and the instruction after it.
struct Reading {
  std::string label;
  std::string instruction;
  bool operator==(const Reading&) const = default;
};

Reading reading_of(std::string_view code, SpaceRule spaces) {
  std::string text(code);
  normalize_spaces(text, spaces);
  std::size_t colon = text.starts_with('@') ? text.find(':') : std::string::npos;
  if (colon == std::string::npos) return {{}, text};
  std::size_t instruction = text.find_first_not_of(' ', colon + 1);
  return {text.substr(0, colon + 1), instruction == std::string::npos ? std::string() : text.substr(instruction)};
}

// Spaces up to the 0-based display column `column`, or one space when the
// text reaches it already (none after an empty text).
void pad_to(std::string& out, std::size_t column) {
  if (out.empty() && column == 0) return;
  std::size_t at = display_column(out, out.size()) - 1;
  out.append(at < column ? column - at : 1, ' ');
}

// The line laid out: `aligned` at the columns, otherwise one space apart.
std::string laid_out(std::string_view label, std::string_view rest, LineParts parts, std::size_t comment_at,
                     FormatColumns columns, bool aligned) {
  if (!aligned) columns = {0, 0};
  std::string out(label);
  if (!rest.empty()) {
    pad_to(out, columns.instruction);
    out += rest;
  }
  if (!parts.comment.empty()) {
    bool alone = out.empty();
    // A comment alone on its line stays in column 1 or comes to the
    // instructions' column.
    if (alone && comment_at > 0) pad_to(out, aligned ? columns.instruction : 0);
    if (!alone) pad_to(out, columns.comment);
    out += parts.comment;
  }
  return out;
}

// The assembler reads `formatted` as it reads `line`.
bool reads_the_same(std::string_view line, std::string_view formatted, const LineRule& rule) {
  if (formatted.size() > rule.limit) return false;
  LineParts before = parts_of(line, rule);
  LineParts after = parts_of(formatted, rule);
  return before.comment == after.comment && reading_of(before.code, rule.spaces) == reading_of(after.code, rule.spaces);
}

std::string format_line(std::string_view line, const LineRule& rule, FormatColumns columns) {
  // A NUL ends the text the assembler reads; a line too long is refused
  // as it is, and must stay so.
  if (line.find('\0') != std::string_view::npos || line.size() > rule.limit) return std::string(line);
  LineParts parts = parts_of(line, rule);
  std::string_view code = trimmed(parts.code, rule);
  std::string_view label;
  std::string_view rest = code;
  if (code.starts_with('@')) {
    std::size_t colon = code.find(':');
    if (colon == std::string_view::npos) return std::string(line);  // the assembler refuses it
    label = code.substr(0, colon + 1);
    rest = trimmed(code.substr(colon + 1), rule);
  }
  std::size_t comment_at = parts.code.size();
  for (bool aligned : {true, false}) {
    std::string out = laid_out(label, rest, parts, comment_at, columns, aligned);
    if (reads_the_same(line, out, rule)) return out;
  }
  return std::string(line);
}

}  // namespace

std::string format_program(std::string_view text, const FormatDialect& dialect, FormatColumns columns) {
  std::string_view delimiter = dialect.comment_delimiter;
  // Spaces put in or taken out could begin or end such a delimiter.
  if (delimiter.empty() || delimiter.find_first_of(" \t") != std::string_view::npos) return std::string(text);
  LineRule rule{delimiter, dialect.extended ? SpaceRule::extended : SpaceRule::classic,
                dialect.extended ? SourceReader::extended_line_chars : SourceReader::line_chars};
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  while (!text.empty()) {
    std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    // A carriage return before the line feed belongs to the line end.
    bool carriage_return = newline != std::string_view::npos && line.ends_with('\r');
    if (carriage_return) line.remove_suffix(1);
    out += format_line(line, rule, columns);
    if (carriage_return) out += '\r';
    if (newline == std::string_view::npos) break;
    out += '\n';
    text.remove_prefix(newline + 1);
  }
  return out;
}

}  // namespace tolvar
