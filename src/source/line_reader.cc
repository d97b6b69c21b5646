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

int SourceReader::next_byte() {
  if (block_pos_ == block_len_ && !fill()) {
    end_reported_ = true;
    return end_of_input;
  }
  return static_cast<unsigned char>(block_[block_pos_++]);
}

int SourceReader::peek_byte() {
  if (block_pos_ == block_len_ && !fill()) return end_of_input;
  return static_cast<unsigned char>(block_[block_pos_]);
}

std::string_view SourceReader::read_source_line(Diagnostics& diag) {
  std::size_t placed = 0;
  for (;;) {
    int c = next_byte();
    if (c == end_of_input || c == '\n') break;
    if (c == '\r' && peek_byte() == '\n') {
      next_byte();
      break;
    }
    if (placed == line_chars) {
      diag.show_line(std::string_view(line_.data(), strnlen(line_.data(), placed)));
      diag.fatal("Length of input line too long");
    }
    line_[placed++] = static_cast<char>(c);
  }
  std::string_view text(line_.data(), strnlen(line_.data(), placed));
  return text.substr(0, text.find(delimiter_));
}

void normalize_spaces(std::string& text) {
  std::size_t kept = 0;
  bool pending_space = false;
  for (char c : text) {
    if (c == ' ') {
      pending_space = kept > 0;
      continue;
    }
    if (pending_space) text[kept++] = ' ';
    pending_space = false;
    text[kept++] = c;
  }
  text.resize(kept);
}

}  // namespace tolvar
