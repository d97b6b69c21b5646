#include "codegen/encoder.h"

#include "base/literals.h"
#include "base/long_field.h"
#include "codegen/operands.h"
#include "codegen/values.h"
#include "base/known_names.h"
#include "base/label_chars.h"
#include "base/field_check.h"
#include "base/run_base.h"
#include "symbols/fixups.h"
#include "table/encoding_steps.h"
#include "table/matcher.h"
#include "table/instruction_table.h"
#include "table/template_fields.h"
#include "operand/operand_value.h"
#include "operand/primary.h"

namespace tolvar {
namespace {

constexpr std::uint8_t placeholder = 0xFF;

enum class OperandForm { literal, label, expression };

OperandForm form_of(std::string_view operand) {
  if (operand.starts_with('@')) return OperandForm::label;
  if (starts_expression(operand)) return OperandForm::expression;
  return OperandForm::literal;
}

class Emitter {
 public:
  Emitter(RunBase& a, FixupList& fixups, std::int32_t position, std::string_view text,
          const KnownNames* names = nullptr)
      : a_(a), fixups_(fixups), names_(names), position_(position), text_(text) {}

  void operand_field(char marker, std::string_view operand);
  // The same by the classic rule alone.
  void classic_field(char marker, std::string_view operand);
  // The extended dialect's fields.
  void extended_field(char marker, std::string_view operand);
  void fixed_bytes(const std::uint8_t* bytes, int count);
  void literal_field(char marker, std::string_view operand, std::int32_t value);
  std::int32_t position() const { return position_; }

 private:
  void store(std::uint8_t byte) {
    a_.image.require_field(a_.diag, position_, 1);
    a_.placements.claim(a_, a_.settings.strict, position_, 1);
    a_.image.poke(position_++, byte);
  }
  void store_word(std::uint32_t value, bool high_first) {
    auto low = static_cast<std::uint8_t>(value);
    auto high = static_cast<std::uint8_t>(value >> 8);
    a_.image.require_field(a_.diag, position_, 2);
    store(high_first ? high : low);
    store(high_first ? low : high);
  }
  void store_word(std::uint32_t value) { store_word(value, a_.settings.big_endian); }
  void store_long(std::uint32_t bits) {
    a_.image.require_field(a_.diag, position_, 3);
    for (std::uint8_t byte : long_field_bytes(bits, a_.settings.big_endian)) store(byte);
  }
  void defer(std::string_view operand, FixupKind kind, int width) {
    a_.image.require_field(a_.diag, position_, width);
    // "^" and "%" fields store their placeholder, which claims them.
    if (kind != FIXUP_REL_BYTE && kind != FIXUP_REL_WORD) a_.placements.claim(a_, a_.settings.strict, position_, width);
    if (names_) {
      fixups_.add_extended_fixup(operand, position_, kind, a_.sources.spot_of(operand), names_->line_address(),
                                 a_.sources.written_length(operand));
    } else {
      fixups_.add_fixup(operand, position_, kind, a_.sources.spot_of(operand), a_.sources.written_length(operand));
    }
  }
  // The address of the byte just behind a field of `width` bytes here.
  std::int64_t address_behind(int width) const {
    return std::int64_t{position_} + a_.settings.origin + width;
  }

  void deferred_field(char marker, std::string_view operand);

  RunBase& a_;
  FixupList& fixups_;
  const KnownNames* names_;
  std::int32_t position_;
  std::string_view text_;
};

void Emitter::fixed_bytes(const std::uint8_t* bytes, int count) {
  for (int k = 0; k < count; ++k) store(bytes[k]);
}

void Emitter::extended_field(char marker, std::string_view operand) {
  std::string_view inner = is_byte_select(operand) ? operand.substr(1) : operand;
  if (starts_expression(inner)) return deferred_field(marker, operand);
  if (marker == long_marker) {
    // A literal alone may be as wide as the field.
    if (std::optional<Evaluation> wide = wide_number(operand)) {
      if (wide->failed()) fail_operand(a_.diag, *wide);
      return literal_field(marker, operand, wide->value);
    }
  }
  // A name in a word or a relative field stays a fix-up, as it always was.
  bool byte_field = marker == '#' || marker == signed_byte_marker;
  bool lone_name = operand.starts_with('@') && extended_name_end(operand, 1) == operand.size();
  if (lone_name && !byte_field) return deferred_field(marker, operand);
  Evaluation e = evaluate_checked(a_, *names_, operand);
  if (e.known() && (byte_field || inner.size() != operand.size() || !e.holds_name)) {
    return literal_field(marker, operand, e.value);
  }
  deferred_field(marker, operand);
}

void Emitter::operand_field(char marker, std::string_view operand) {
  if (names_) return extended_field(marker, operand);
  classic_field(marker, operand);
}

void Emitter::classic_field(char marker, std::string_view operand) {
  OperandForm form = form_of(operand);
  if (form == OperandForm::label && (marker == '#' || marker == signed_byte_marker)) {
    a_.diag.fatal_showing(text_, "Cannot convert label to byte");
  }
  if (form != OperandForm::literal) return deferred_field(marker, operand);
  require_digits(a_, a_.settings.strict, operand);
  literal_field(marker, operand,
                marker == long_marker ? parse_wide_literal(a_.diag, operand) : parse_literal(a_.diag, operand));
}

void Emitter::deferred_field(char marker, std::string_view operand) {
  switch (marker) {
    case '#':
      defer(operand, FIXUP_BYTE, 1);
      ++position_;
      return;
    case signed_byte_marker:
      defer(operand, FIXUP_SIGNED_BYTE, 1);
      ++position_;
      return;
    case '$':
      defer(operand, FIXUP_WORD, 2);
      position_ += 2;
      return;
    case high_first_word_marker:
    case low_first_word_marker:
      defer(operand, marker == high_first_word_marker ? FIXUP_WORD_HIGH_FIRST : FIXUP_WORD_LOW_FIRST, 2);
      position_ += 2;
      return;
    case long_marker:
      defer(operand, FIXUP_LONG, 3);
      position_ += 3;
      return;
    case '^':
      defer(operand, FIXUP_REL_BYTE, 1);
      store(placeholder);
      return;
    default:
      defer(operand, FIXUP_REL_WORD, 2);
      store(placeholder);
      store(placeholder);
      return;
  }
}

void Emitter::literal_field(char marker, std::string_view operand, std::int32_t value) {
  switch (marker) {
    case '#':
      require_field_fits(a_, a_.settings.strict, operand, value, 1);
      store(static_cast<std::uint8_t>(value));
      return;
    case signed_byte_marker:
      check_signed_byte(a_, operand, value);
      store(static_cast<std::uint8_t>(value));
      return;
    case '$':
      store_word(static_cast<std::uint32_t>(value));
      return;
    case high_first_word_marker:
    case low_first_word_marker:
      store_word(static_cast<std::uint32_t>(value), marker == high_first_word_marker);
      return;
    case long_marker:
      require_field_fits(a_, a_.settings.strict, operand, value, 3);
      store_long(long_field_value(value, operand));
      return;
    case '^': {
      auto distance = static_cast<edition::ShortDisplacement>(value - address_behind(1));
      if (distance > 127 || distance < -127) {
        a_.diag.locate(operand);
        a_.diag.fatal("Short jump over more than 128 bytes");
      }
      store(static_cast<std::uint8_t>(distance));
      return;
    }
    default:
      store_word(static_cast<std::uint32_t>(value - address_behind(2)));
      return;
  }
}

}  // namespace

namespace {

[[noreturn]] void fail_missing(Diagnostics& diag, std::string_view text) {
  diag.fatal_showing(text, "Missing operand");
}

[[noreturn]] void fail_too_long(Diagnostics& diag, std::string_view operand) {
  diag.fatal_showing(operand, "Operand too long");
}

// The operand found for the n-th place of `text`, checked: "Missing operand"
// when there is none, "Operand too long" past `limit` characters (in the
// extended dialect "<" or ">" does not count).
std::string_view checked_operand(Diagnostics& diag, std::string_view text, std::optional<std::string_view> operand,
                                 std::size_t limit, bool extended) {
  if (!operand) fail_missing(diag, text);
  if (operand->size() > limit + (extended && is_byte_select(*operand) ? 1 : 0)) fail_too_long(diag, *operand);
  return *operand;
}

}  // namespace

std::string_view take_operand(Diagnostics& diag, std::string_view text, int n, std::size_t limit) {
  return checked_operand(diag, text, extract_operand(text, n), limit, false);
}

namespace {

// The fields take the operands in order; `next` gives the next one, or
// nothing.
template <typename Next>
std::int32_t encode_fields(Emitter& emitter, const EncodingSteps& steps, Next&& next) {
  for (std::size_t k = 0; k < steps.step_count; ++k) {
    const EncodingStep& step = steps.steps[k];
    switch (step.kind) {
      case EncodingStep::Kind::fixed:
        emitter.fixed_bytes(&steps.bytes[step.first], step.count);
        break;
      case EncodingStep::Kind::field:
        next(step.marker);
        break;
      case EncodingStep::Kind::skip:
        next('\0');
        break;
    }
  }
  return emitter.position();
}

std::int32_t encode(RunBase& a, FixupList& fixups, const TableEntry& entry, std::int32_t position,
                    std::string_view text) {
  Emitter emitter(a, fixups, position, text);
  OperandCursor operands(text, false);
  // The classic dialect takes a literal's value while it finds the literal.
  return encode_fields(emitter, entry.steps, [&](char marker) {
    std::optional<ScannedOperand> operand = operands.next_scanned();
    if (!operand) fail_missing(a.diag, text);
    if (operand->text.size() > operand_copy_chars) fail_too_long(a.diag, operand->text);
    if (marker == '\0') return;
    if (operand->literal) {
      require_digits(a, a.settings.strict, operand->text);
      emitter.literal_field(marker, operand->text,
                            marker == long_marker ? checked_wide_literal(a.diag, operand->text, operand->bits)
                                                  : checked_literal(a.diag, operand->text, operand->bits));
    } else {
      emitter.classic_field(marker, operand->text);
    }
  });
}

template <typename Cursor>
std::int32_t encode_extended(RunBase& a, Emitter& emitter, const TableEntry& entry, std::string_view text,
                             Cursor& operands) {
  return encode_fields(emitter, entry.steps, [&](char marker) {
    std::string_view operand =
        checked_operand(a.diag, text, operands.next(), edition::extended_operand_chars, true);
    if (marker != '\0') emitter.operand_field(marker, operand);
  });
}

}  // namespace

std::int32_t emit_encoding(RunBase& a, FixupList& fixups, const TableEntry& entry, std::int32_t position,
                           std::string_view text) {
  return encode(a, fixups, entry, position, text);
}

std::int32_t emit_extended_encoding(RunBase& a, FixupList& fixups, const KnownNames& names, const TableEntry& entry,
                                    std::int32_t position, std::string_view text, bool classic_operands) {
  Emitter emitter(a, fixups, position, text, &names);
  if (classic_operands) {
    OperandCursor operands(text, true);
    return encode_extended(a, emitter, entry, text, operands);
  }
  MarkerOperands markers = marker_operands(entry.pattern, text, names, entry.origin.extended);
  MarkedOperandCursor operands(text, markers);
  return encode_extended(a, emitter, entry, text, operands);
}

}  // namespace tolvar
