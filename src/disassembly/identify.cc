/*
 * Scores how well the run's table fits an image. The image is decoded once and the lines are gone
 * over twice: the first pass collects the instruction starts, the second checks operands against
 * the full set, so that references forward count like those back.
 */
#include "disassembly/identify.h"

#include <cstdio>
#include <algorithm>
#include <set>

#include "disassembly/disassembler.h"

namespace tolvar {
namespace {

// Code of the processor it was written for jumps, calls or points at
// an instruction start about once every 16 bytes.
constexpr std::size_t bytes_per_landing = 16;

}  // namespace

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
  std::size_t landed = 0;
  std::size_t missed = 0;
  std::int64_t end = std::int64_t{image.start} + static_cast<std::int64_t>(image.bytes.size());
  for (const ProgramLine& line : lines) {
    for (const TextPiece& piece : line.line.pieces) {
      if (!piece.address || *piece.address < image.start || *piece.address >= end) continue;
      ++(starts.contains(*piece.address) ? landed : missed);
    }
  }
  // Both shares below divide by the bytes present, so an image without any scores 0.
  if (present == 0) return 0;
  double code_share = static_cast<double>(code) / static_cast<double>(present);
  // With 3 landed and 1 missed this is 4/5.
  double precision = static_cast<double>(landed + 1) / static_cast<double>(landed + missed + 1);
  // With 64 bytes present, 2 landings give 32/64, and from 4 on the share stays at 1.
  double density = std::min(1.0, static_cast<double>(landed * bytes_per_landing) / static_cast<double>(present));
  return 100 * (code_share + precision + density) / 3;
}

std::string shown_score(double score) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", score);
  return text;
}

}  // namespace tolvar
