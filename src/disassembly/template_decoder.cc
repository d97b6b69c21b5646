/*
 * Matches instruction templates against image bytes in two stages. CandidateIndex builds a tree of
 * the templates' fixed bytes and field widths once, and candidates() walks it to find the entries
 * whose fixed bytes fit. decode_entry then reads one entry over the same bytes and gives its field
 * values and length. Both take widths from field_width, so they agree on where each byte of a
 * template lies. Either can find that the bytes end too soon, which is kept apart from a mismatch.
 */
#include "disassembly/template_decoder.h"

#include <algorithm>

#include "table/instruction_table.h"
#include "table/template_fields.h"

namespace tolvar {
namespace {

bool places_fixed_bytes(const EncodingSteps& steps) {
  for (std::size_t k = 0; k < steps.step_count; ++k) {
    if (steps.steps[k].kind == EncodingStep::Kind::fixed) return true;
  }
  return false;
}

// Two bytes must be there from `at`; decode_entry checks this first. The bytes 12 34 give $1234
// high byte first and $3412 low byte first.
std::int32_t word_at(std::span<const std::uint8_t> bytes, std::size_t at, bool big_endian) {
  std::uint32_t first = bytes[at];
  std::uint32_t second = bytes[at + 1];
  return static_cast<std::int32_t>(big_endian ? first << 8 | second : second << 8 | first);
}

std::int32_t long_at(std::span<const std::uint8_t> bytes, std::size_t at, bool big_endian) {
  std::uint32_t first = bytes[at];
  std::uint32_t third = bytes[at + 2];
  std::uint32_t middle = std::uint32_t{bytes[at + 1]} << 8;
  return static_cast<std::int32_t>(big_endian ? first << 16 | middle | third : third << 16 | middle | first);
}

// The 16-bit address `distance` bytes from `behind`.
std::int32_t relative_target(std::int64_t behind, std::int32_t distance) {
  // Addresses wrap at 64K: a distance of -3 from $0001 gives $FFFE.
  return static_cast<std::int32_t>(static_cast<std::uint64_t>(behind + distance) & 0xFFFFu);
}

int field_width(char marker) { return operand_field_bytes(marker); }

// The value a field of `marker` holds at `at`.
std::int32_t field_value(char marker, std::span<const std::uint8_t> bytes, std::size_t at, std::int32_t address,
                         bool big_endian) {
  switch (marker) {
    case '+':
      // Sign-extended, so the byte $C8 gives -56.
      return static_cast<std::int8_t>(bytes[at]);
    case '$':
      return word_at(bytes, at, big_endian);
    case high_first_word_marker:
    case low_first_word_marker:
      // These two markers carry their own byte order, so `big_endian` has no say.
      return word_at(bytes, at, marker == high_first_word_marker);
    case long_marker:
      return long_at(bytes, at, big_endian);
    case '^':
      // The distance counts from the byte behind the field, not from the start of the entry. With
      // the entry at $1000 and the field at offset 1, the byte $FE means $1002 - 2, which is
      // $1000.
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
  // Only the `decoded` result leaves `decoded` complete. After the others it may hold some of the
  // fields, and a length from an earlier call.
  decoded.fields.clear();
  std::size_t at = 0;
  for (std::size_t k = 0; k < steps.step_count; ++k) {
    const EncodingStep& step = steps.steps[k];
    // Takes no bytes, but still adds a field: spell_line fills operand places by field number, and
    // leaving this one out would shift all later values.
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

std::uint32_t CandidateIndex::child(std::uint32_t node, std::uint16_t label) {
  auto& children = nodes_[node].children;
  auto at = std::lower_bound(children.begin(), children.end(), label,
                             [](const std::pair<std::uint16_t, std::uint32_t>& edge, std::uint16_t l) { return edge.first < l; });
  if (at != children.end() && at->first == label) return at->second;
  // The index of the node about to be added. The edge is inserted before emplace_back, because
  // growing `nodes_` may move the nodes and leave `children` dangling.
  auto made = static_cast<std::uint32_t>(nodes_.size());
  children.insert(at, {label, made});
  nodes_.emplace_back();
  return made;
}

CandidateIndex::CandidateIndex(const InstructionTable& table) : nodes_(1) {
  std::size_t rank = 0;
  for (const TableEntry& entry : table.search_order()) {
    const EncodingSteps& steps = entry.steps;
    // Counted before entries are skipped, so a rank is the place in the full search order.
    std::size_t here = rank++;
    if (table.is_directive(&entry) || !places_fixed_bytes(steps)) continue;
    // The labels up to the last fixed byte; "~" places nothing.
    std::vector<std::uint16_t> labels;
    std::size_t up_to_last_fixed = 0;
    for (std::size_t k = 0; k < steps.step_count; ++k) {
      const EncodingStep& step = steps.steps[k];
      if (step.kind == EncodingStep::Kind::fixed) {
        for (std::size_t b = 0; b < step.count; ++b) labels.push_back(steps.bytes[step.first + b]);
        // Fields after the last fixed byte are left out of the path. A fixed byte followed by a
        // one-byte field puts the entry one edge below the root, so the entry is found even when
        // the field's bytes are missing, and decode_entry reports that.
        up_to_last_fixed = labels.size();
      } else if (step.kind == EncodingStep::Kind::field) {
        labels.push_back(static_cast<std::uint16_t>(field_edge + field_width(step.marker)));
      }
    }
    std::uint32_t node = 0;
    for (std::size_t k = 0; k < up_to_last_fixed; ++k) node = child(node, labels[k]);
    nodes_[node].entries.push_back({here, &entry});
  }
}

// Gathers the entries of this node, then follows the one fixed edge that equals the next byte and
// every field edge that fits. Several paths can match the same bytes, so entries arrive in tree
// order, not in search order.
void CandidateIndex::walk(std::uint32_t node, std::span<const std::uint8_t> bytes, std::size_t at) const {
  const Node& here = nodes_[node];
  scratch_.insert(scratch_.end(), here.entries.begin(), here.entries.end());
  const auto& children = here.children;
  auto by_label = [](const std::pair<std::uint16_t, std::uint32_t>& edge, std::uint16_t l) { return edge.first < l; };
  // Field labels lie above 255 and the children are sorted, so this splits them into fixed edges
  // before and field edges from here on.
  auto fields = std::lower_bound(children.begin(), children.end(), field_edge, by_label);
  if (fields != children.begin()) {
    if (at == bytes.size()) {
      cut_short_ = true;
    } else {
      auto fixed = std::lower_bound(children.begin(), fields, std::uint16_t{bytes[at]}, by_label);
      if (fixed != fields && fixed->first == bytes[at]) walk(fixed->second, bytes, at + 1);
    }
  }
  for (auto field = fields; field != children.end(); ++field) {
    std::size_t width = std::size_t{field->first} - field_edge;
    if (at + width > bytes.size()) {
      cut_short_ = true;
    } else {
      walk(field->second, bytes, at + width);
    }
  }
}

// The result and the gathering list are members that each call overwrites, even though the method
// is const; calls on one index must not run at the same time.
std::span<const TableEntry* const> CandidateIndex::candidates(std::span<const std::uint8_t> bytes) const {
  scratch_.clear();
  cut_short_ = false;
  walk(0, bytes, 0);
  std::sort(scratch_.begin(), scratch_.end(), [](const Ranked& x, const Ranked& y) { return x.rank < y.rank; });
  found_.clear();
  for (const Ranked& r : scratch_) found_.push_back(r.entry);
  return found_;
}

}  // namespace tolvar
