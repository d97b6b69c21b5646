/*
 * Cuts a stretch of data bytes into program lines by role and appends them in address order.
 * add_data_lines picks the routine, and each line starts from data_line, which sets its place and
 * role. Word and text lines are spelt here, while byte lines leave without pieces and get their
 * spelling later. The caller must keep from + length within the image.
 */
#include "disassembly/data_lines.h"

#include <algorithm>

#include "disassembly/operand_spelling.h"

namespace tolvar {
namespace {

constexpr std::size_t words_a_line = 4;
constexpr std::size_t text_bytes_a_line = 12;

// length counts bytes, for DW lines too; the pieces stay empty for the caller to fill.
ProgramLine data_line(const ImageBytes& image, std::size_t from, std::size_t length, ByteRole role) {
  ProgramLine line;
  line.kind = ProgramLine::Kind::data;
  line.address = image.start + static_cast<std::int32_t>(from);
  line.length = length;
  line.declared = role;
  return line;
}

void add_byte_lines(std::vector<ProgramLine>& lines, const ImageBytes& image, std::size_t from, std::size_t length) {
  for (std::size_t k = 0; k < length; ++k) lines.push_back(data_line(image, from + k, 1, ByteRole::bytes));
}

void add_word_lines(std::vector<ProgramLine>& lines, const ImageBytes& image, std::size_t from, std::size_t length,
                    bool big_endian) {
  // Eleven bytes make five words, so a line of four and a line of one; the odd last byte becomes a
  // byte line below.
  std::size_t words = length / 2;
  for (std::size_t first = 0; first < words; first += words_a_line) {
    std::size_t count = std::min(words_a_line, words - first);
    ProgramLine line = data_line(image, from + 2 * first, 2 * count, ByteRole::words);
    line.line.pieces.push_back(TextPiece{"DW ", std::nullopt});
    for (std::size_t k = 0; k < count; ++k) {
      std::size_t at = from + 2 * (first + k);
      // The bytes $34 $12 give $1234 in little-endian order and $3412 in big-endian order.
      std::uint32_t low = image.bytes[big_endian ? at + 1 : at];
      std::uint32_t high = image.bytes[big_endian ? at : at + 1];
      auto value = static_cast<std::int32_t>(high << 8 | low);
      if (k > 0) line.line.pieces.push_back(TextPiece{",", std::nullopt});
      // The value goes along as the piece's address, so a label can replace the number; "DW " and
      // the commas carry none.
      line.line.pieces.push_back(TextPiece{hex_literal(static_cast<std::uint32_t>(value), 4), value});
    }
    lines.push_back(std::move(line));
  }
  if (length % 2 != 0) add_byte_lines(lines, image, from + length - 1, 1);
}

bool in_string(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }

// "DB "HELLO",$0D,$0A": printable bytes in strings ('"' and '\' escaped),
// the others as numbers.
std::string text_items(const ImageBytes& image, std::size_t from, std::size_t length) {
  std::string text = "DB ";
  bool open = false;
  for (std::size_t k = 0; k < length; ++k) {
    std::uint8_t byte = image.bytes[from + k];
    if (in_string(byte)) {
      // With no string open, k > 0 means a number came just before, so a comma must precede the
      // opening quote.
      if (!open) text += k > 0 ? ",\"" : "\"";
      open = true;
      if (byte == '"' || byte == '\\') text += '\\';
      text += static_cast<char>(byte);
      continue;
    }
    // The string has to close before the comma that leads to the number.
    if (open) text += '"';
    open = false;
    if (k > 0) text += ',';
    text += hex_literal(byte, 2);
  }
  // A string that runs to the last byte has not been closed in the loop.
  if (open) text += '"';
  return text;
}

void add_text_lines(std::vector<ProgramLine>& lines, const ImageBytes& image, std::size_t from, std::size_t length) {
  for (std::size_t first = 0; first < length; first += text_bytes_a_line) {
    // Thirty bytes give lines of 12, 12 and 6.
    std::size_t count = std::min(text_bytes_a_line, length - first);
    ProgramLine line = data_line(image, from + first, count, ByteRole::text);
    line.line.pieces.push_back(TextPiece{text_items(image, from + first, count), std::nullopt});
    lines.push_back(std::move(line));
  }
}

}  // namespace

void add_data_lines(std::vector<ProgramLine>& lines, const ImageBytes& image, std::size_t from, std::size_t length,
                    ByteRole role, bool big_endian) {
  if (role == ByteRole::words) return add_word_lines(lines, image, from, length, big_endian);
  if (role == ByteRole::text) return add_text_lines(lines, image, from, length);
  add_byte_lines(lines, image, from, length);
}

}  // namespace tolvar
