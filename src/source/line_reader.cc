#include "source/line_reader.h"

#include <cstring>

#include "driver/diagnostics.h"
#include "driver/streams.h"

namespace tolvar {

SourceReader::SourceReader(ByteSource& source, std::string_view comment_delimiter)
    : source_(source), delimiter_(comment_delimiter), block_(1 << 16) {}

bool SourceReader::fill() {
  block_pos_ = 0;
  block_len_ = source_.read_some(block_.data(), block_.size());
  return block_len_ > 0;
}

void SourceReader::place(Diagnostics& diag, const char* bytes, std::size_t count, std::size_t& placed) {
  if (count > line_chars - placed) {
    std::memcpy(line_.data() + placed, bytes, line_chars - placed);
    diag.show_line(std::string_view(line_.data(), strnlen(line_.data(), line_chars)));
    diag.fatal("Length of input line too long");
  }
  std::memcpy(line_.data() + placed, bytes, count);
  placed += count;
}

std::string_view SourceReader::read_source_line(Diagnostics& diag) {
  std::size_t placed = 0;
  // A carriage return at the end of a block: whether it ends the line
  // depends on the first byte of the next block.
  bool pending_return = false;
  for (;;) {
    if (block_pos_ == block_len_ && !fill()) {
      // A source that cannot be read is no empty program.
      if (source_.failed()) diag.fatal("Cannot read standard input");
      if (pending_return) place(diag, "\r", 1, placed);
      end_reported_ = true;
      break;
    }
    const char* begin = block_.data() + block_pos_;
    std::size_t available = block_len_ - block_pos_;
    if (pending_return) {
      pending_return = false;
      if (*begin == '\n') {
        ++block_pos_;
        break;
      }
      place(diag, "\r", 1, placed);
    }
    const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', available));
    std::size_t count = newline ? static_cast<std::size_t>(newline - begin) : available;
    block_pos_ += newline ? count + 1 : count;
    if (count > 0 && begin[count - 1] == '\r') {
      --count;
      pending_return = !newline;
    }
    place(diag, begin, count, placed);
    if (newline) break;
  }
  std::string_view text(line_.data(), strnlen(line_.data(), placed));
  return text.substr(0, text.find(delimiter_));
}

void normalize_spaces(std::string& text) {
  // Through a plain pointer: stores through a char pointer would otherwise
  // force the string's own pointer to be reloaded for every character.
  char* chars = text.data();
  std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size && chars[i] == ' ') ++i;
  std::size_t kept = 0;
  // Of a run of spaces only the last is kept, and only if a character
  // follows it.
  for (; i < size; ++i) {
    char c = chars[i];
    if (c == ' ' && (i + 1 == size || chars[i + 1] == ' ')) continue;
    chars[kept++] = c;
  }
  text.resize(kept);
}

}  // namespace tolvar
