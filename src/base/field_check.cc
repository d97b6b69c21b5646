#include "base/field_check.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/run_base.h"

namespace tolvar {

void require_field_fits_strictly(RunBase& run, std::string_view operand, std::int64_t value, int width) {
  bool word = width == 2;
  std::int64_t low = word ? -32768 : -128;
  std::int64_t high = word ? 65535 : 255;
  if (value >= low && value <= high) return;
  char hex[24];
  std::snprintf(hex, sizeof hex, "$%llX", static_cast<unsigned long long>(value < 0 ? -value : value));
  run.diag.note("the value is " + std::to_string(value) + " (" + (value < 0 ? "-" : "") + hex + ")");
  run.diag.fatal_showing(operand, word ? "Value out of range for a word field" : "Value out of range for a byte field");
}

void Placements::claim_strictly(RunBase& run, std::int64_t position, int width) {
  if (placed_by_.empty()) placed_by_ = checked_alloc([] { return std::vector<SourceSpot>(CodeImage::capacity); });
  const SourceSpot& now = run.sources.current();
  for (std::int64_t p = position; p < position + width; ++p) {
    SourceSpot& earlier = placed_by_[static_cast<std::size_t>(p)];
    if (earlier.line != 0) {
      run.diag.note("offset " + std::to_string(p) + " was placed by " + run.sources.file_name(earlier.file) + ":" +
                    std::to_string(earlier.line));
      run.diag.fatal("Byte placed twice");
    }
    earlier = SourceSpot{now.line, now.file, 0};
  }
  end_ = std::max(end_, position + width);
}

void Placements::note_left_out(RunBase& run, std::int32_t length) const {
  std::int64_t first = -1;
  std::int64_t last = -1;
  for (std::int64_t p = std::max<std::int64_t>(length, 0); p < end_; ++p) {
    if (placed_by_[static_cast<std::size_t>(p)].line == 0) continue;
    if (first < 0) first = p;
    last = p;
  }
  if (first < 0) return;
  const SourceSpot& placer = placed_by_[static_cast<std::size_t>(first)];
  std::string offsets = first == last ? "the byte placed at offset " + std::to_string(first) + " is"
                                      : "the bytes placed at offsets " + std::to_string(first) + " to " +
                                            std::to_string(last) + " are";
  run.diag.err += "tolvar: note: the image ends at offset " + std::to_string(length) + ", where a BUILD back left it: " +
                  offsets + " left out (offset " + std::to_string(first) + " was placed by " +
                  run.sources.file_name(placer.file) + ":" + std::to_string(placer.line) + ")\n";
}

}  // namespace tolvar
