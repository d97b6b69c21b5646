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

std::string address_comment(const ProgramLine& line, const std::vector<std::uint8_t>& bytes, std::int32_t start) {
  std::string text;
  append_hex(text, static_cast<std::uint32_t>(line.address), 4);
  text += ':';
  if (line.kind == ProgramLine::Kind::gap) return text + " " + std::to_string(line.length) + " bytes not in the image";
  auto from = static_cast<std::size_t>(line.address - start);
  return text + " " + shown_bytes(std::span(bytes).subspan(from, line.length));
}

void write_line(Writer& out, std::size_t number, const std::string& text, const std::string& comment) {
  std::string row(indent, ' ');
  row += text;
  if (comment.empty()) return out.line(row, number);
  std::size_t column = row.size() < comment_column ? comment_column : row.size() + 1;
  if (column + comment.size() > most_chars) {
    out.line(std::string(indent, ' ') + comment, number);
    return out.line(row, number);
  }
  row.resize(column, ' ');
  out.line(row + comment, number);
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

std::string line_text(const ProgramLine& line, const std::map<std::int32_t, std::string>& labels) {
  std::string text;
  for (const TextPiece& piece : line.line.pieces) {
    const std::string* label = label_of(line, piece, labels);
    text += label ? *label : piece.text;
  }
  return text;
}

RenderedProgram render_program(const std::vector<ProgramLine>& lines, const std::map<std::int32_t, std::string>& labels,
                               std::int32_t start, const std::vector<std::uint8_t>& bytes,
                               const RenderOptions& options) {
  RenderedProgram program;
  Writer out(program);
  for (const std::string& header : options.header) out.line(options.comment + " " + header, RenderedProgram::no_line);
  out.line(std::string(indent, ' ') + "ORG " + hex_literal(static_cast<std::uint32_t>(start), 4),
           RenderedProgram::no_line);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const ProgramLine& line = lines[k];
    if (!line.reason.empty()) out.line(std::string(indent, ' ') + options.comment + " " + line.reason, k);
    if (line.kind != ProgramLine::Kind::gap) {
      auto label = labels.find(line.address);
      if (label != labels.end()) out.line(label->second + ":", k);
    }
    std::string comment = options.addresses ? options.comment + " " + address_comment(line, bytes, start) : "";
    write_line(out, k, line_text(line, labels), comment);
  }
  write_forward_names(out, lines, labels, options.comment);
  return program;
}

}  // namespace tolvar
