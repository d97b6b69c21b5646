#include "disassembly/identify.h"

#include <cstdio>
#include <set>

#include "disassembly/disassembler.h"

namespace tolvar {

double identify_score(Assembly& run, const ImageBytes& image) {
  std::vector<ProgramLine> lines = decode_lines(run, image);
  std::set<std::int32_t> starts;
  std::size_t code = 0;
  std::size_t present = 0;
  for (bool is_present : image.present) present += is_present ? 1 : 0;
  for (const ProgramLine& line : lines) {
    if (line.kind != ProgramLine::Kind::instruction) continue;
    starts.insert(line.address);
    code += line.length;
  }
  std::size_t targets = 0;
  std::size_t landed = 0;
  std::int64_t end = std::int64_t{image.start} + static_cast<std::int64_t>(image.bytes.size());
  for (const ProgramLine& line : lines) {
    for (const TextPiece& piece : line.line.pieces) {
      if (!piece.address || *piece.address < image.start || *piece.address >= end) continue;
      ++targets;
      if (starts.contains(*piece.address)) ++landed;
    }
  }
  double code_share = present == 0 ? 0.0 : 100.0 * static_cast<double>(code) / static_cast<double>(present);
  double landing_share = targets == 0 ? 100.0 : 100.0 * static_cast<double>(landed) / static_cast<double>(targets);
  return (code_share + landing_share) / 2;
}

std::string shown_score(double score) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", score);
  return text;
}

}  // namespace tolvar
