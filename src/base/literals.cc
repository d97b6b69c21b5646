#include "base/literals.h"

#include "base/diagnostics.h"
#include "base/literal_slips.h"

namespace tolvar {
void fail_literal(Diagnostics& diag, std::string_view text) {
  if (diag.gnu_form()) {
    if (std::optional<std::string> note = literal_slip_note(text)) diag.note(std::move(*note));
  }
  if constexpr (edition::literal_error_shows_text) diag.show_line(text);
  diag.locate(text);
  diag.fatal("Numeric literal too long");
}

namespace {

// The literal's value in 32 bits with wrap-around; a character outside the
// digit table ends the run.
std::uint32_t literal_bits(Diagnostics& diag, std::string_view text) {
  std::size_t i = 0;
  std::uint32_t base = (!text.empty() && text[0] == '$') ? 16 : 10;
  bool negated = !text.empty() && text[0] == '-';
  if (negated) ++i;
  if (i < text.size() && text[i] == '$') ++i;
  std::uint32_t value = 0;
  bool digits_only = true;
  for (; i < text.size(); ++i) {
    int digit = digit_value(text[i]);
    if (digit < 0) digits_only = false;
    value = value * base + static_cast<std::uint32_t>(digit < 0 ? 0 : digit);
  }
  if (negated) value = 0u - value;
  if (!digits_only) fail_literal(diag, text);
  return value;
}

}  // namespace

edition::Literal parse_literal(Diagnostics& diag, std::string_view text) {
  return checked_literal(diag, text, literal_bits(diag, text));
}

std::int32_t parse_wide_literal(Diagnostics& diag, std::string_view text) {
  return checked_wide_literal(diag, text, literal_bits(diag, text));
}

int hex_pair_value(std::string_view text) {
  int value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else
      digit = static_cast<signed char>(static_cast<unsigned char>(c) & 0xDFu) - 55;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace tolvar
