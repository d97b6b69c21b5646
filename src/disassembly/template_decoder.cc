#include "disassembly/template_decoder.h"

#include "table/instruction_table.h"

namespace tolvar {
namespace {

bool places_fixed_bytes(const EncodingSteps& steps) {
  for (std::size_t k = 0; k < steps.step_count; ++k) {
    if (steps.steps[k].kind == EncodingStep::Kind::fixed) return true;
  }
  return false;
}

std::int32_t word_at(std::span<const std::uint8_t> bytes, std::size_t at, bool big_endian) {
  std::uint32_t first = bytes[at];
  std::uint32_t second = bytes[at + 1];
  return static_cast<std::int32_t>(big_endian ? first << 8 | second : second << 8 | first);
}

// The 16-bit address `distance` bytes from `behind`.
std::int32_t relative_target(std::int64_t behind, std::int32_t distance) {
  return static_cast<std::int32_t>(static_cast<std::uint64_t>(behind + distance) & 0xFFFFu);
}

int field_width(char marker) { return marker == '$' || marker == '%' ? 2 : 1; }

// The value a field of `marker` holds at `at`.
std::int32_t field_value(char marker, std::span<const std::uint8_t> bytes, std::size_t at, std::int32_t address,
                         bool big_endian) {
  switch (marker) {
    case '+':
      return static_cast<std::int8_t>(bytes[at]);
    case '$':
      return word_at(bytes, at, big_endian);
    case '^':
      return relative_target(std::int64_t{address} + static_cast<std::int64_t>(at) + 1,
                             static_cast<std::int8_t>(bytes[at]));
    case '%':
      return relative_target(std::int64_t{address} + static_cast<std::int64_t>(at) + 2,
                             static_cast<std::int16_t>(word_at(bytes, at, big_endian)));
    default:
      return bytes[at];
  }
}

}  // namespace

DecodeResult decode_entry(const TableEntry& entry, std::span<const std::uint8_t> bytes, std::int32_t address,
                          bool big_endian, DecodedEntry& decoded) {
  const EncodingSteps& steps = entry.steps;
  decoded.fields.clear();
  std::size_t at = 0;
  for (std::size_t k = 0; k < steps.step_count; ++k) {
    const EncodingStep& step = steps.steps[k];
    if (step.kind == EncodingStep::Kind::skip) {
      decoded.fields.push_back(FieldValue{'~', 0, false});
      continue;
    }
    if (step.kind == EncodingStep::Kind::fixed) {
      for (std::size_t b = 0; b < step.count; ++b, ++at) {
        if (at == bytes.size()) return DecodeResult::cut_short;
        if (bytes[at] != steps.bytes[step.first + b]) return DecodeResult::mismatch;
      }
      continue;
    }
    auto width = static_cast<std::size_t>(field_width(step.marker));
    if (at + width > bytes.size()) return DecodeResult::cut_short;
    decoded.fields.push_back(FieldValue{step.marker, field_value(step.marker, bytes, at, address, big_endian), true});
    at += width;
  }
  decoded.length = at;
  return DecodeResult::decoded;
}

CandidateIndex::CandidateIndex(const InstructionTable& table) {
  for (const TableEntry& entry : table.search_order()) {
    const EncodingSteps& steps = entry.steps;
    if (table.is_directive(&entry) || !places_fixed_bytes(steps)) continue;
    // "~" places nothing: the first step that places a byte decides.
    std::size_t k = 0;
    while (k < steps.step_count && steps.steps[k].kind == EncodingStep::Kind::skip) ++k;
    const EncodingStep& first = steps.steps[k];
    if (first.kind == EncodingStep::Kind::fixed) {
      by_first_[steps.bytes[first.first]].push_back(&entry);
    } else {
      field_first_.push_back(&entry);
    }
  }
}

}  // namespace tolvar
