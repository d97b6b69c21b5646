#include "source/line_reader.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/diagnostics.h"
#include "base/source_map.h"
#include "base/streams.h"

namespace tolvar {

SourceReader::SourceReader(ByteSource& source, std::string_view comment_delimiter, SourceMap& sources,
                           std::uint16_t file)
    : source_(source), sources_(sources), file_(file), delimiter_(comment_delimiter),
      storage_(new char[block_chars]), block_(storage_.get()) {
  for (char c : {'\n', '\r', ' '}) stops_[static_cast<unsigned char>(c)] = true;
  if (!delimiter_.empty()) {
    stops_[static_cast<unsigned char>(delimiter_[0])] = true;
    first16_.fill(delimiter_[0]);
  }
}

bool SourceReader::fill() {
  block_pos_ = 0;
  if (!whole_taken_) {
    // When the text is kept, the first block of a large source is the
    // whole source where it can be had so, and the next then meets the
    // end: the kept text is the source itself. Otherwise blocks are read,
    // so that memory stays the same however long the program.
    whole_taken_ = true;
    if (sources_.worth_holding(source_.size_hint())) whole_ = source_.whole();
    if (whole_) {
      std::string_view bytes = whole_->bytes();
      sources_.hold_text(file_, whole_);
      block_ = bytes.data();
      block_len_ = bytes.size();
      block_has_nul_ = std::memchr(block_, '\0', block_len_) != nullptr;
      walk_ = !block_has_nul_ && !delimiter_.empty();
      return block_len_ > 0;
    }
    sources_.reserve_text(file_, source_.size_hint());
  }
  if (whole_) {
    block_len_ = 0;
    return false;
  }
  block_ = storage_.get();
  block_len_ = source_.read_some(storage_.get(), block_chars);
  block_has_nul_ = std::memchr(block_, '\0', block_len_) != nullptr;
  walk_ = !block_has_nul_ && !delimiter_.empty();
  sources_.append_text(file_, std::string_view(block_, block_len_));
  return block_len_ > 0;
}

void SourceReader::place(Diagnostics& diag, const char* bytes, std::size_t count, std::size_t& placed) {
  if (count > limit_ - placed) {
    std::memcpy(line_.data() + placed, bytes, limit_ - placed);
    diag.show_line(std::string_view(line_.data(), strnlen(line_.data(), limit_)));
    diag.locate_columns(static_cast<std::uint32_t>(limit_ + 1), 1);
    diag.fatal("Length of input line too long");
  }
  std::memcpy(line_.data() + placed, bytes, count);
  placed += count;
}

std::string_view SourceReader::cut(std::string_view line) const {
  const char* begin = line.data();
  const char* end = begin + line.size();
  // A line copied in pieces may hold a NUL of an earlier block.
  bool may_hold_nul = block_has_nul_ || begin == line_.data();
  if (may_hold_nul) {
    if (const auto* nul = static_cast<const char*>(std::memchr(begin, '\0', line.size()))) end = nul;
  }
  if (rule == SpaceRule::extended) {
    std::string_view text(begin, static_cast<std::size_t>(end - begin));
    return text.substr(0, comment_start(text, delimiter_, rule));
  }
  // The first place where the delimiter starts (the empty delimiter: the
  // beginning, as with find).
  if (delimiter_.empty()) return {};
  auto first = static_cast<std::size_t>(end - begin);
  for (const char* p = begin; p < end; ++p) {
    p = static_cast<const char*>(std::memchr(p, delimiter_[0], static_cast<std::size_t>(end - p)));
    if (!p) break;
    if (std::string_view(p, static_cast<std::size_t>(end - p)).starts_with(delimiter_)) {
      first = static_cast<std::size_t>(p - begin);
      break;
    }
  }
  return std::string_view(begin, first);
}

std::string_view SourceReader::read_source_line(Diagnostics& diag) {
  // Most lines end inside the block read: their text is taken where it
  // stands.
  const char* begin = block_ + block_pos_;
  std::size_t available = block_len_ - block_pos_;
  if (const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', available))) {
    auto count = static_cast<std::size_t>(newline - begin);
    std::size_t length = count > 0 && begin[count - 1] == '\r' ? count - 1 : count;
    if (length <= limit_) {
      block_pos_ += count + 1;
      return cut(std::string_view(begin, length));
    }
  }
  return read_line_in_pieces(diag);
}

namespace {

// Whether the `room` characters at `p` begin with the delimiter, whose
// first character is known to match. Compared here: delimiters are a
// character or two, and a call would cost more than the comparison.
bool starts_delimiter(const char* p, std::ptrdiff_t room, const char* delimiter, std::ptrdiff_t size) {
  if (room < size) return false;
  for (std::ptrdiff_t k = 1; k < size; ++k) {
    if (p[k] != delimiter[k]) return false;
  }
  return true;
}

}  // namespace

[[gnu::always_inline]] inline std::string_view SourceReader::cut_normalized(const char* p, const char* end) {
  const char* delimiter = delimiter_.data();
  const auto delimiter_size = static_cast<std::ptrdiff_t>(delimiter_.size());
  // Leading spaces are dropped: at once unless they may begin the
  // delimiter. Indentation comes in steps of eight spaces mostly.
  if (delimiter[0] != ' ') {
    constexpr std::string_view eight_spaces = "        ";
    while (end - p >= 8 && std::memcmp(p, eight_spaces.data(), 8) == 0) p += 8;
    while (p < end && *p == ' ') ++p;
  }
  char* out = line_.data();
  std::size_t count = 0;
  // The character at `end` is the line's carriage return or line feed, a
  // stop like spaces and the delimiter's first character: the walk needs
  // no other bound.
  for (;; ++p) {
    char c = *p;
    if (!stops_[static_cast<unsigned char>(c)]) {
      out[count++] = c;
      continue;
    }
    if (p == end) break;
    // The delimiter may begin with a space: it is looked for first.
    if (c == delimiter[0] && starts_delimiter(p, end - p, delimiter, delimiter_size)) break;
    // Of a run of spaces only the last is kept, and none before the first
    // character; the character behind the last one of the line is its line
    // end.
    if (c == ' ' && (p[1] == ' ' || count == 0)) continue;
    out[count++] = c;
  }
  // What the comment or the line end leaves behind: at most one space.
  if (count > 0 && out[count - 1] == ' ') --count;
  return std::string_view(out, count);
}

#if defined(__SSE2__)
namespace {

// Copies `count` characters 16 at a time: both sides have room for 15 more.
void copy_by_sixteen(char* to, const char* from, std::size_t count) {
  for (std::size_t k = 0; k < count; k += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)));
  }
}

}  // namespace

std::size_t SourceReader::delimiter_cut(const char* begin, std::size_t length, std::uint64_t candidates) const {
  for (; candidates != 0; candidates &= candidates - 1) {
    auto at = static_cast<std::size_t>(std::countr_zero(candidates));
    if (starts_delimiter(begin + at, static_cast<std::ptrdiff_t>(length - at), delimiter_.data(),
                         static_cast<std::ptrdiff_t>(delimiter_.size()))) {
      return at;
    }
  }
  return length;
}

std::string_view SourceReader::copy_dropping(const char* begin, std::size_t from, std::size_t end,
                                             std::uint64_t dropped) {
  // The runs of spaces are skipped, the text between copied.
  char* out = line_.data();
  std::size_t count = 0;
  while (dropped != 0) {
    auto run = static_cast<std::size_t>(std::countr_zero(dropped));
    copy_by_sixteen(out + count, begin + from, run - from);
    count += run - from;
    from = run + static_cast<std::size_t>(std::countr_one(dropped >> run));
    dropped &= ~below(from);
  }
  copy_by_sixteen(out + count, begin + from, end - from);
  count += end - from;
  return std::string_view(out, count);
}
#endif

std::string_view SourceReader::read_other_line(Diagnostics& diag) {
  if (rule == SpaceRule::extended) return read_extended_line(diag);
  const char* begin = block_ + block_pos_;
  std::size_t available = block_len_ - block_pos_;
  const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', available));
  if (walk_ && newline) {
    auto count = static_cast<std::size_t>(newline - begin);
    std::size_t length = count > 0 && begin[count - 1] == '\r' ? count - 1 : count;
    if (length <= line_chars) {
      block_pos_ += count + 1;
      return cut_normalized(begin, begin + length);
    }
  }
  std::string_view line = read_source_line(diag);
  return std::string_view(line_.data(), normalize_spaces_into(line, line_.data()));
}

std::string_view SourceReader::read_extended_line(Diagnostics& diag) {
  const char* begin = block_ + block_pos_;
  std::size_t available = block_len_ - block_pos_;
  const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', available));
  if (newline && !block_has_nul_) {
    auto count = static_cast<std::size_t>(newline - begin);
    std::size_t length = count > 0 && begin[count - 1] == '\r' ? count - 1 : count;
    if (length <= extended_line_chars) {
      block_pos_ += count + 1;
      return std::string_view(line_.data(), cut_normalize_extended_into(std::string_view(begin, length), delimiter_,
                                                                        line_.data()));
    }
  }
  std::string_view line = read_source_line(diag);
  return std::string_view(line_.data(), normalize_spaces_into(line, line_.data(), rule));
}

std::string_view SourceReader::read_line_in_pieces(Diagnostics& diag) {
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
    const char* begin = block_ + block_pos_;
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
  return cut(std::string_view(line_.data(), placed));
}

}  // namespace tolvar
