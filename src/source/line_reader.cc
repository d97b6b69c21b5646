#include "source/line_reader.h"

#include <cstring>

#include "base/diagnostics.h"
#include "base/source_map.h"
#include "base/streams.h"

namespace tolvar {

SourceReader::SourceReader(ByteSource& source, std::string_view comment_delimiter, SourceMap& sources,
                           std::uint16_t file)
    : source_(source), sources_(sources), file_(file), delimiter_(comment_delimiter), block_(1 << 16) {}

bool SourceReader::fill() {
  block_pos_ = 0;
  block_len_ = source_.read_some(block_.data(), block_.size());
  sources_.append_text(file_, std::string_view(block_.data(), block_len_));
  return block_len_ > 0;
}

void SourceReader::place(Diagnostics& diag, const char* bytes, std::size_t count, std::size_t& placed) {
  if (count > line_chars - placed) {
    std::memcpy(line_.data() + placed, bytes, line_chars - placed);
    diag.show_line(std::string_view(line_.data(), strnlen(line_.data(), line_chars)));
    diag.locate_columns(line_chars + 1, 1);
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
      if (source_.failed()) {
        diag.locate_file(sources_.file_name(file_));
        diag.fatal(read_error);
      }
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
  return text.substr(0, comment_start(text, delimiter_, rule));
}

}  // namespace tolvar
