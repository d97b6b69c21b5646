/*
 * Writes the operands of a decoded entry back into its pattern. The pattern is split into operand
 * places, each marker place is paired by its index with a decoded field, and the value is spelt
 * according to the field's marker and the Spelling asked for. The result is a row of text pieces,
 * some carrying an address, whose joined text is what gets proved. Forward names carry their value
 * in their digits, so they can be read back without a table.
 */
#include "disassembly/operand_spelling.h"

#include "codegen/operands.h"
#include "output/hex_digits.h"
#include "table/pattern_markers.h"

namespace tolvar {
namespace {

struct Place {
  std::size_t at;
  std::size_t length;
  bool marker;  // a "#", "$" or "&" (with the "-" before it, when `minus`)
  bool minus;
};

// The operand places of a pattern, in the order the operands of a line
// made from it are counted; `extended`: a declared file's, where "&" is a
// marker.
std::vector<Place> operand_places(std::string_view pattern, bool extended) {
  // Operands written out in the pattern are listed too, although nothing is put in their place;
  // leaving them out would shift the index of the markers after them.
  std::vector<Place> places;
  for (std::size_t i = 0; i < pattern.size();) {
    char c = pattern[i];
    if (is_pattern_marker(c, extended)) {
      places.push_back(Place{i, 1, true, false});
      i += 1;
    } else if (c == '-' && i + 1 < pattern.size() && is_pattern_marker(pattern[i + 1], extended)) {
      // The "-" and its marker form one place of length 2, so that both are replaced together.
      places.push_back(Place{i, 2, true, true});
      i += 2;
    } else if (operand_chars::extended_starts[static_cast<unsigned char>(c)]) {
      std::size_t length = c == '<' || c == '>' ? 1 : operand_length(pattern, i, true);
      places.push_back(Place{i, length, false, false});
      i += length;
    } else {
      ++i;
    }
  }
  return places;
}

std::string decimal_negative(std::uint32_t magnitude) {
  std::string text = "-";
  text += std::to_string(magnitude);
  return text;
}

// A value in a place without a "-" before it.
std::string plain_spelling(const FieldValue& field, Spelling spelling) {
  if (!field.known) return "0";
  auto bits = static_cast<std::uint32_t>(field.value);
  switch (field.marker) {
    case '#':
      // A byte of $FE is spelt -2, from $100 - $FE; bytes below $80 keep their hex form.
      if (spelling.negative_bytes && bits >= 0x80) return decimal_negative(0x100 - bits);
      return hex_literal(bits, 2);
    case '+':
      // The subtraction is unsigned, so it is defined even for the lowest value; -5 gives the
      // magnitude 5.
      return field.value < 0 ? decimal_negative(0u - bits) : hex_literal(bits, 2);
    case '$':
      return spelling.forward_words ? forward_name(bits) : hex_literal(bits, 4);
    case '&':
      return hex_literal(bits, 6);
    default:
      return hex_literal(bits, 4);
  }
}

// The digits after a fixed "-": the value's magnitude, when it is 0 or
// negative as its field reads it.
std::optional<std::string> minus_spelling(const FieldValue& field) {
  if (!field.known) return "0";
  auto bits = static_cast<std::uint32_t>(field.value);
  switch (field.marker) {
    case '#':
      if (bits == 0) return "0";
      if (bits >= 0x80) return std::to_string(0x100 - bits);
      return std::nullopt;
    case '+':
      if (field.value <= 0) return std::to_string(0u - bits);
      return std::nullopt;
    case '$':
    case '>':
    case '<':
      if (bits == 0) return "0";
      // $FFF0 gives 16. Unlike $80 in a byte, $8000 itself is refused, as is $800000 for "&"
      // below.
      if (bits > 0x8000) return std::to_string(0x10000 - bits);
      return std::nullopt;
    case '&':
      if (bits == 0) return "0";
      if (bits > 0x800000) return std::to_string(0x1000000 - bits);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::string forward_name(std::uint32_t value) {
  std::string name = "@W";
  append_hex(name, value, 4);
  return name;
}

// Undoes forward_name: "@W1234" gives $1234. Any other length, beginning or digit gives nothing,
// which is how the prover tells these names from other fix-ups.
std::optional<std::int32_t> forward_name_value(std::string_view name) {
  if (name.size() != 6 || !name.starts_with("@W")) return std::nullopt;
  std::int32_t value = 0;
  for (char c : name.substr(2)) {
    int digit = operand_chars::digits[static_cast<unsigned char>(c)];
    if (digit < 0) return std::nullopt;
    value = value * 16 + digit;
  }
  return value;
}

// Each flag that is set needs a field it would change, so a spelling with both set needs a high
// byte and a word. With neither set the answer is false.
bool spelling_matters(const DecodedEntry& decoded, Spelling spelling) {
  bool high_byte = false;
  bool word = false;
  for (const FieldValue& field : decoded.fields) {
    high_byte = high_byte || (field.known && field.marker == '#' && field.value >= 0x80);
    word = word || (field.known && field.marker == '$');
  }
  bool any = spelling.negative_bytes || spelling.forward_words;
  return any && (!spelling.negative_bytes || high_byte) && (!spelling.forward_words || word);
}

std::string hex_literal(std::uint32_t value, int digits) {
  std::string text = "$";
  append_hex(text, value, digits);
  return text;
}

std::string SpelledLine::text() const {
  std::string line;
  for (const TextPiece& piece : pieces) line += piece.text;
  return line;
}

// Fixed text and operands alternate, and the text after the last marker closes the row. A pattern
// that ends in its only marker gives three pieces, the last one empty.
std::optional<SpelledLine> spell_line(std::string_view pattern, bool extended, const DecodedEntry& decoded,
                                      Spelling spelling) {
  SpelledLine line;
  std::size_t from = 0;
  std::vector<Place> places = operand_places(pattern, extended);
  for (std::size_t k = 0; k < places.size(); ++k) {
    const Place& place = places[k];
    // A written-out operand stays in the fixed text, because `from` does not move; only `k` counts
    // it.
    if (!place.marker) continue;
    // A place beyond the decoded fields gets a default FieldValue instead of a read past the end.
    FieldValue field = k < decoded.fields.size() ? decoded.fields[k] : FieldValue{};
    line.pieces.push_back(TextPiece{std::string(pattern.substr(from, place.at - from)), std::nullopt});
    from = place.at + place.length;
    if (place.minus) {
      std::optional<std::string> digits = minus_spelling(field);
      if (!digits) return std::nullopt;
      // A value behind a fixed "-" carries no address, so flow discovery does not follow it and
      // the score does not count it.
      line.pieces.push_back(TextPiece{"-" + *digits, std::nullopt});
      continue;
    }
    // Only these four markers yield an address; the other values are plain numbers even when they
    // happen to lie inside the image.
    bool address = field.known && (field.marker == '$' || field.marker == '^' || field.marker == '%' ||
                                   field.marker == '&');
    bool forward = spelling.forward_words && field.known && field.marker == '$';
    line.pieces.push_back(
        TextPiece{plain_spelling(field, spelling), address ? std::optional(field.value) : std::nullopt, forward});
  }
  line.pieces.push_back(TextPiece{std::string(pattern.substr(from)), std::nullopt});
  return line;
}

}  // namespace tolvar
