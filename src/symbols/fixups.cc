#include "symbols/fixups.h"

#include <algorithm>

#include "base/known_names.h"
#include "base/label_chars.h"
#include "base/literals.h"
#include "base/long_field.h"
#include "operand/operand_value.h"
#include "base/field_check.h"
#include "base/run_base.h"
#include "symbols/labels.h"
#include "edition.h"

namespace tolvar {
namespace {

std::int32_t label_value(RunBase& a, const LabelTable& labels, std::string_view operand) {
  if (const Label* label = labels.find_label(operand)) return label->value;
  const Label* latest = labels.latest_label();
  // Quiet mode falls back on the latest label; with none defined there is
  // nothing to fall back on and the reference is an error as without -q.
  if (a.settings.quiet && latest) return latest->value;
  labels.note_closest(a.diag, operand);
  a.diag.fatal_showing(operand, "No match for label");
}

// Every label as a known name, for an operand of the extended dialect: in
// quiet mode a name no label has takes the latest label's value.
class AllLabels : public KnownNames {
 public:
  AllLabels(const RunBase& a, const LabelTable& labels, std::optional<std::int32_t> address)
      : a_(a), labels_(labels), address_(address) {}
  std::optional<std::int32_t> value_of(std::string_view name) const override {
    if (const Label* label = labels_.find_label(name)) return label->value;
    const Label* latest = labels_.latest_label();
    if (a_.settings.quiet && latest) return latest->value;
    return std::nullopt;
  }
  std::optional<std::int32_t> line_address() const override { return address_; }

 private:
  const RunBase& a_;
  const LabelTable& labels_;
  std::optional<std::int32_t> address_;
};

// A name alone, as a label reference of either dialect is written.
bool is_name(std::string_view operand) {
  return operand.starts_with('@') && extended_name_end(operand, 1) == operand.size();
}

std::int32_t fixup_value(RunBase& a, const LabelTable& labels, std::string_view operand,
                         std::optional<std::int32_t> address) {
  if (is_byte_select(operand)) return selected_byte(operand[0], fixup_value(a, labels, operand.substr(1), address));
  if constexpr (edition::has_expressions) {
    if (starts_expression(operand)) return edition::expression_evaluator(a, labels, operand);
  }
  if (is_name(operand)) return label_value(a, labels, operand);
  Evaluation e = evaluate_operand(operand, AllLabels(a, labels, address));
  if (e.failed()) fail_operand(a.diag, e);
  // The first name that no label has.
  if (!e.known()) label_value(a, labels, e.where);
  return e.value;
}

void write_word(RunBase& a, std::int32_t position, std::uint32_t value, bool high_first) {
  auto low = static_cast<std::uint8_t>(value);
  auto high = static_cast<std::uint8_t>(value >> 8);
  a.image.poke(position, high_first ? high : low);
  a.image.poke(position + 1, high_first ? low : high);
}

void write_word(RunBase& a, std::int32_t position, std::uint32_t value) {
  write_word(a, position, value, a.settings.big_endian);
}

void resolve_one(RunBase& a, const LabelTable& labels, const Fixup& fixup, std::optional<std::int32_t> address) {
  a.sources.enter_spot(fixup.spot, fixup.operand, fixup.added);
  std::int32_t value = fixup_value(a, labels, fixup.operand, address);
  std::int64_t behind = std::int64_t{a.settings.origin} + fixup.position;
  switch (fixup.kind) {
    case FIXUP_REL_BYTE: {
      auto distance = static_cast<edition::ShortDisplacement>(value - (behind + 1));
      if (distance > 127 || distance < -127) {
        std::string bytes = std::to_string(distance) + " bytes";
        if (!a.settings.gnu_form()) {
          std::string_view operand = fixup.operand;
          a.diag.err.append("|").append(operand).append("| ").append(bytes).append("\n");
        }
        a.diag.locate(fixup.operand);
        a.diag.fatal(a.diag.detailed("Short jump > 128 bytes", bytes));
      }
      a.image.poke(fixup.position, static_cast<std::uint8_t>(distance));
      return;
    }
    case FIXUP_WORD:
      require_field_fits(a, a.settings.strict, fixup.operand, value, 2);
      write_word(a, fixup.position, static_cast<std::uint32_t>(value));
      return;
    case FIXUP_REL_WORD:
      write_word(a, fixup.position, static_cast<std::uint32_t>(value - (behind + 2)));
      return;
    case FIXUP_BYTE:
      require_field_fits(a, a.settings.strict, fixup.operand, value, 1);
      a.image.poke(fixup.position, static_cast<std::uint8_t>(value));
      return;
    case FIXUP_SIGNED_BYTE:
      check_signed_byte(a, fixup.operand, value);
      a.image.poke(fixup.position, static_cast<std::uint8_t>(value));
      return;
    case FIXUP_WORD_HIGH_FIRST:
    case FIXUP_WORD_LOW_FIRST:
      require_field_fits(a, a.settings.strict, fixup.operand, value, 2);
      write_word(a, fixup.position, static_cast<std::uint32_t>(value), fixup.kind == FIXUP_WORD_HIGH_FIRST);
      return;
    case FIXUP_LONG: {
      require_field_fits(a, a.settings.strict, fixup.operand, value, 3);
      std::int32_t at = fixup.position;
      for (std::uint8_t byte : long_field_bytes(long_field_value(value, fixup.operand), a.settings.big_endian)) {
        a.image.poke(at++, byte);
      }
      return;
    }
  }
}

}  // namespace

namespace {

// The characters a rewrite put into the kept operand, which stands for
// `written` characters of the line (0: no rewrite).
std::uint16_t added_chars(std::string_view kept, std::size_t written) {
  return static_cast<std::uint16_t>(written > 0 && written < kept.size() ? kept.size() - written : 0);
}

}  // namespace

void FixupList::add_fixup(std::string_view operand, std::int32_t position, FixupKind kind, SourceSpot spot,
                          std::size_t written) {
  std::string_view kept = operand.substr(0, operand_chars);
  checked_alloc([&] { records_.push_back(kept, position, kind, spot, added_chars(kept, written)); });
}

void FixupList::add_extended_fixup(std::string_view operand, std::int32_t position, FixupKind kind, SourceSpot spot,
                                   std::optional<std::int32_t> line_address, std::size_t written) {
  std::string_view kept = operand.substr(0, edition::extended_operand_chars);
  checked_alloc([&] {
    records_.push_back(kept, position, kind, spot, added_chars(kept, written));
    if (line_address && operand.find('*') != std::string_view::npos) records_.note_line_address(*line_address);
  });
}

std::optional<std::int32_t> FixupRecords::line_address(std::size_t index) const {
  auto found = std::lower_bound(addresses_.begin(), addresses_.end(), index,
                                [](const LineAddress& noted, std::size_t wanted) { return noted.index < wanted; });
  if (found == addresses_.end() || found->index != index) return std::nullopt;
  return found->address;
}

void resolve_fixups(RunBase& a, const FixupList& fixups, const LabelTable& labels) {
  std::size_t resolving = 0;
  resolve_fixups(a, fixups, labels, resolving);
}

void resolve_fixups(RunBase& a, const FixupList& fixups, const LabelTable& labels, std::size_t& resolving) {
  const FixupRecords& records = fixups.records();
  for (resolving = records.size(); resolving-- > 0;)
    resolve_one(a, labels, records[resolving], records.line_address(resolving));
}

}  // namespace tolvar
