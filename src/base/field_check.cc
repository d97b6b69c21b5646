#include "base/field_check.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/literals.h"
#include "base/run_base.h"

namespace tolvar {

namespace {

// "the value is 300 ($12C)"
std::string value_note(std::int64_t value) {
  char hex[24];
  std::snprintf(hex, sizeof hex, "$%llX", static_cast<unsigned long long>(value < 0 ? -value : value));
  return "the value is " + std::to_string(value) + " (" + (value < 0 ? "-" : "") + hex + ")";
}

// The hexadecimal literal right behind a "-" in the current text ("$05" of
// "-$05"), or nothing.
std::string_view hex_behind(const SourceMap& sources, std::string_view minus) {
  std::string_view rest = sources.text_after(minus);
  if (!rest.starts_with('$')) return {};
  std::size_t end = 1;
  while (end < rest.size() && digit_value(rest[end]) >= 0) ++end;
  return end > 1 ? rest.substr(0, end) : std::string_view{};
}

}  // namespace

void require_field_fits_strictly(RunBase& run, std::string_view operand, std::int64_t value, int width) {
  // -2^(8w-1) .. 2^(8w)-1: the signed and the unsigned readings of w bytes.
  std::int64_t low = -(std::int64_t{1} << (8 * width - 1));
  std::int64_t high = (std::int64_t{1} << (8 * width)) - 1;
  if (value >= low && value <= high) return;
  run.diag.note(value_note(value));
  std::string_view message = width == 3   ? "Value out of range for a 24-bit field"
                             : width == 2 ? "Value out of range for a word field"
                                          : "Value out of range for a byte field";
  run.diag.fatal_showing(operand, message);
}

void require_digits_strictly(RunBase& run, std::string_view literal) {
  if (literal[0] == '$') run.diag.fatal_showing(literal, "Number expected after $");
  std::string_view hex = hex_behind(run.sources, literal);
  if (hex.empty()) run.diag.fatal_showing(literal, "Number expected after -");
  // The sign and the number it was meant for, as one piece of the text.
  std::string_view both(literal.data(), 1 + hex.size());
  std::uint32_t magnitude = 0;
  for (char c : hex.substr(1)) magnitude = magnitude * 16u + static_cast<std::uint32_t>(digit_value(c));
  if (hex.size() <= 5) run.diag.note("a '-' before '$' is a number of its own (0); write -" + std::to_string(magnitude));
  run.diag.fatal_showing(both, "Minus sign lost before a hexadecimal number");
}

void report_signed_byte(RunBase& run, std::string_view operand, std::int64_t value) {
  if (is_byte_select(operand)) return;
  constexpr std::string_view message = "Value out of range for a signed byte field";
  if (run.settings.strict) {
    run.diag.note(value_note(value) + "; the field holds -128..127");
    run.diag.fatal_showing(operand, message);
  }
  run.diag.warn(operand, message, value_note(value) + "; the field holds -128..127, so it is placed as " +
                                      std::to_string(static_cast<std::int8_t>(static_cast<std::uint8_t>(value))));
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
