// The program a disassembly prints, as lines over the image: proved
// instructions, DB lines for bytes no entry proves (with the reason), DS
// lines for the gaps between records, and the labels that stand before
// lines. Rendering writes the columns: the text, then the address and the
// bytes of the line as a trailing comment.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "disassembly/operand_spelling.h"
#include "disassembly/range_file.h"

namespace tolvar {

struct TableEntry;

struct ProgramLine {
  enum class Kind { instruction, data, gap };
  Kind kind = Kind::instruction;
  std::int32_t address = 0;
  std::size_t length = 0;
  SpelledLine line;        // the text, its address operands marked
  std::string reason;      // data: why the bytes are data (shown once for a run)
  bool labels_allowed = true;  // false once a proof has refused its labels
  bool nothing_begins = false; // data: no entry begins with its bytes
  const TableEntry* entry = nullptr;  // instruction: the entry the assembler chooses for it
  // data: the role a ranges file or the flow gave the bytes (code: none,
  // the bytes are data because no line of the tables proves them); gap:
  // skip where the bytes are in the image but left out.
  ByteRole declared = ByteRole::code;
};

struct RenderOptions {
  std::string comment;       // the comment delimiter
  bool addresses = true;     // the address and bytes as a trailing comment
  std::vector<std::string> header;  // comment lines that open the program
  bool origin_line = true;   // false where a table entry takes "ORG $"
};

struct RenderedProgram {
  std::string text;
  // For each line of the text (from 1), the program line it prints, or
  // `no_line`.
  std::vector<std::size_t> owner;
  static constexpr std::size_t no_line = static_cast<std::size_t>(-1);
};

// Every line of the text holds at most 79 characters: a trailing comment
// that does not fit goes on a line of its own above its line.
RenderedProgram render_program(const std::vector<ProgramLine>& lines, const std::map<std::int32_t, std::string>& labels,
                               std::int32_t start, const std::vector<std::uint8_t>& bytes,
                               const RenderOptions& options);

// The text of a line with the labels of its address operands, when it may
// have them.
std::string line_text(const ProgramLine& line, const std::map<std::int32_t, std::string>& labels);
void append_line_text(std::string& text, const ProgramLine& line, const std::map<std::int32_t, std::string>& labels);

}  // namespace tolvar
