/*
 * Turns a list of program lines into printed text and records an owner for every printed line.
 * render_program prints the header and ORG lines first, then for each program line its reason,
 * label and row, and last the EQU lines of forward names. Rows come from append_line_text, which
 * swaps an address for its label through label_of; write_forward_names asks the same function, so
 * a name is defined only where its text was really printed. All output goes through Writer, which
 * keeps text and owner in step.
 */
#include "disassembly/program_lines.h"

#include <set>
#include <span>

#include "disassembly/instruction_choice.h"
#include "output/hex_digits.h"

namespace tolvar {
namespace {

constexpr std::size_t indent = 8;
constexpr std::size_t comment_column = 32;
constexpr std::size_t most_chars = 79;

// Each call adds one newline and one owner, so the text passed in must hold no newline of its own,
// or the owners after it would no longer match their lines. The program is held by reference and
// must outlive the writer.
class Writer {
 public:
  explicit Writer(RenderedProgram& program) : program_(program) {}
  void line(std::string_view text, std::size_t owner) {
    program_.text += text.substr(0, most_chars);
    program_.text += '\n';
    program_.owner.push_back(owner);
  }

 private:
  RenderedProgram& program_;
};

// Appends "ADDR: BYTES" (or the size of a gap) to `text`.
void append_address_comment(std::string& text, const ProgramLine& line, const std::vector<std::uint8_t>& bytes,
                            std::int32_t start) {
  append_hex(text, static_cast<std::uint32_t>(line.address), 4);
  text += ':';
  if (line.kind == ProgramLine::Kind::gap) {
    text += ' ';
    text += std::to_string(line.length);
    text += line.declared == ByteRole::skip ? " bytes skipped" : " bytes not in the image";
    return;
  }
  // The index of the line's first byte, as `bytes` begins at `start`: a line at $1002 with a start
  // of $1000 reads from index 2. The whole length must lie inside `bytes`. A gap has already
  // returned, so it needs no bytes there.
  auto from = static_cast<std::size_t>(line.address - start);
  for (std::size_t k = 0; k < line.length; ++k) {
    text += ' ';
    append_hex(text, bytes[from + k], 2);
  }
}

// The line indented, and its comment at the comment column (or on a line
// of its own above it when both do not fit).
void write_line(Writer& out, std::size_t number, std::string& row, std::string_view comment) {
  row.insert(0, indent, ' ');
  if (comment.empty()) return out.line(row, number);
  // A row that reaches the comment column still gets one space before its comment. A row of 40
  // characters puts it at column 41, so a comment of 38 characters just fits in 79, and one of 39
  // goes above.
  std::size_t column = row.size() < comment_column ? comment_column : row.size() + 1;
  if (column + comment.size() > most_chars) {
    out.line(std::string(indent, ' ') + std::string(comment), number);
    return out.line(row, number);
  }
  row.resize(column, ' ');
  row += comment;
  out.line(row, number);
}

}  // namespace

namespace {

// The label that stands for the piece, or null.
const std::string* label_of(const ProgramLine& line, const TextPiece& piece,
                            const std::map<std::int32_t, std::string>& labels) {
  if (!piece.address || !line.labels_allowed) return nullptr;
  auto named = labels.find(*piece.address);
  return named == labels.end() ? nullptr : &named->second;
}

// The EQU lines of the names spelt forward that the lines print, after
// every other line.
void write_forward_names(Writer& out, const std::vector<ProgramLine>& lines,
                         const std::map<std::int32_t, std::string>& labels, const std::string& comment) {
  // The set gives a name used on several lines a single EQU, and prints the names in sorted order.
  std::set<std::string> names;
  for (const ProgramLine& line : lines) {
    for (const TextPiece& piece : line.line.pieces) {
      if (piece.forward_name && !label_of(line, piece, labels)) names.insert(piece.text);
    }
  }
  if (names.empty()) return;
  out.line(comment + " Word values named here, after their uses, so that each takes a word form",
           RenderedProgram::no_line);
  for (const std::string& name : names) {
    auto value = static_cast<std::uint32_t>(forward_name_value(name).value_or(0));
    out.line(name + ": EQU " + hex_literal(value, 4), RenderedProgram::no_line);
  }
}

}  // namespace

void append_line_text(std::string& text, const ProgramLine& line, const std::map<std::int32_t, std::string>& labels) {
  for (const TextPiece& piece : line.line.pieces) {
    const std::string* label = label_of(line, piece, labels);
    text += label ? *label : piece.text;
  }
}

std::string line_text(const ProgramLine& line, const std::map<std::int32_t, std::string>& labels) {
  std::string text;
  append_line_text(text, line, labels);
  return text;
}

RenderedProgram render_program(const std::vector<ProgramLine>& lines, const std::map<std::int32_t, std::string>& labels,
                               std::int32_t start, const std::vector<std::uint8_t>& bytes,
                               const RenderOptions& options) {
  RenderedProgram program;
  program.text.reserve(lines.size() * 48);
  program.owner.reserve(lines.size() + options.header.size() + 1);
  Writer out(program);
  for (const std::string& header : options.header) out.line(options.comment + " " + header, RenderedProgram::no_line);
  if (options.origin_line) {
    out.line(std::string(indent, ' ') + "ORG " + hex_literal(static_cast<std::uint32_t>(start), 4),
             RenderedProgram::no_line);
  }
  // Both buffers are reused from line to line. They must be cleared each time, since write_line
  // leaves the indent and the comment in `row`.
  std::string row;
  std::string comment;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const ProgramLine& line = lines[k];
    if (!line.reason.empty()) out.line(std::string(indent, ' ') + options.comment + " " + line.reason, k);
    if (line.kind != ProgramLine::Kind::gap) {
      auto label = labels.find(line.address);
      if (label != labels.end()) out.line(label->second + ":", k);
    }
    comment.clear();
    if (options.addresses) {
      comment += options.comment;
      comment += ' ';
      append_address_comment(comment, line, bytes, start);
    }
    row.clear();
    append_line_text(row, line, labels);
    write_line(out, k, row, comment);
  }
  write_forward_names(out, lines, labels, options.comment);
  return program;
}

}  // namespace tolvar
