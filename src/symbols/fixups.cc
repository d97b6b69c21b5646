#include "symbols/fixups.h"

#include "base/literals.h"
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

std::int32_t fixup_value(RunBase& a, const LabelTable& labels, std::string_view operand) {
  if (is_byte_select(operand)) return selected_byte(operand[0], fixup_value(a, labels, operand.substr(1)));
  if constexpr (edition::has_expressions) {
    if (starts_expression(operand)) return edition::expression_evaluator(a, labels, operand);
  }
  return label_value(a, labels, operand);
}

void write_word(RunBase& a, std::int32_t position, std::uint32_t value) {
  auto low = static_cast<std::uint8_t>(value);
  auto high = static_cast<std::uint8_t>(value >> 8);
  a.image.poke(position, a.settings.big_endian ? high : low);
  a.image.poke(position + 1, a.settings.big_endian ? low : high);
}

void resolve_one(RunBase& a, const LabelTable& labels, const Fixup& fixup) {
  a.sources.enter_spot(fixup.spot, fixup.operand, fixup.added);
  std::int32_t value = fixup_value(a, labels, fixup.operand);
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
  }
}

}  // namespace

void FixupList::add_fixup(std::string_view operand, std::int32_t position, FixupKind kind, SourceSpot spot,
                          std::size_t written) {
  std::string_view kept = operand.substr(0, operand_chars);
  auto added = static_cast<std::uint16_t>(written > 0 && written < kept.size() ? kept.size() - written : 0);
  checked_alloc([&] { records_.push_back(kept, position, kind, spot, added); });
}

void resolve_fixups(RunBase& a, const FixupList& fixups, const LabelTable& labels) {
  const FixupRecords& records = fixups.records();
  for (std::size_t k = records.size(); k-- > 0;) resolve_one(a, labels, records[k]);
}

}  // namespace tolvar
