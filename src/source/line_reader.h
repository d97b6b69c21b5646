// Reading source lines: at most 79 characters a physical line (1,024 in
// the extended dialect), the comment cut off at the first occurrence of the
// delimiter (in the extended dialect also at ';', outside strings and
// character literals), and the spaces of a line brought into the one form
// that patterns are written for.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/held_bytes.h"
#include "base/spaces.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvar {

class ByteSource;
class Diagnostics;
class SourceMap;

class SourceReader {
 public:
  static constexpr std::size_t line_chars = 79;
  static constexpr std::size_t extended_line_chars = 1024;

  // Every block read is handed to `sources` as the text of `file`.
  SourceReader(ByteSource& source, std::string_view comment_delimiter, SourceMap& sources, std::uint16_t file);

  // True once a read has met the end of the input.
  bool at_end() const { return end_reported_; }

  // The next line without its line feed and its comment, valid until the
  // next call. A NUL byte ends the text; a carriage return just before the
  // line feed belongs to the line end. A physical line of 80 characters or
  // more (1,025 by the extended rule) ends the run with "Length of input
  // line too long".
  std::string_view read_source_line(Diagnostics& diag);

  // The same line with its spaces normalised by the reader's rule, as
  // normalize_spaces makes them; valid until the next call. Most lines are
  // cut and normalised in one walk over their characters. Inline: the pass
  // reads every line with it.
  std::string_view read_normalized_line(Diagnostics& diag);

  // The extended rule: lines of up to 1,024 characters, ';' starts a
  // comment too, and neither it nor the delimiter does inside a "..."
  // string or a character literal. Set before the first read.
  void set_rule(SpaceRule new_rule) {
    rule = new_rule;
    limit_ = rule == SpaceRule::extended ? extended_line_chars : line_chars;
  }
  SpaceRule rule = SpaceRule::classic;

  // The message of a source that cannot be read.
  std::string read_error = "Cannot read standard input";

 private:
  bool fill();
  // The line copied piece by piece: it crosses the end of a block or is too
  // long.
  std::string_view read_line_in_pieces(Diagnostics& diag);
  // The line up to its first NUL, without its comment.
  std::string_view cut(std::string_view line) const;
  // The text from `begin` to `end` (a line of the block, which holds no
  // NUL) up to the comment, normalised into line_.
  std::string_view cut_normalized(const char* begin, const char* end);
  // The masks of a line of the block that ends within 64 characters
  // (where the processor has them, and 80 characters of the block are
  // left); the line is normalised from them in read_normalized_line.
  // Bit k of each mask tells of character k: a line feed; a space; the
  // delimiter's first character. Read 16 at a time until a line end shows;
  // no line end for any other line.
  // By the extended rule also: a tab, a '"' or a ', which the masks leave
  // to the plain walk (without them a line reads the same by either rule),
  // and a ';', which cuts the line where none of them comes before it.
  struct Masks {
    std::uint64_t ends = 0;
    std::uint64_t spaces = 0;
    std::uint64_t firsts = 0;
    std::uint64_t specials = 0;
    std::uint64_t semicolons = 0;
  };
  Masks short_line_masks(const char* begin) const;
  static std::uint64_t below(std::size_t k) { return (std::uint64_t{1} << k) - 1; }  // k < 64
  // Where the first of the `candidates` (bits below `length`) that starts
  // the delimiter cuts the line; `length` if none does.
  std::size_t delimiter_cut(const char* begin, std::size_t length, std::uint64_t candidates) const;
  // The characters from `from` to `end` without the spaces marked
  // `dropped` (each followed by a space), copied into line_.
  std::string_view copy_dropping(const char* begin, std::size_t from, std::size_t end, std::uint64_t dropped);
  // read_normalized_line for a line that the masks do not take.
  [[gnu::noinline]] std::string_view read_other_line(Diagnostics& diag);
  // read_normalized_line by the extended rule.
  std::string_view read_extended_line(Diagnostics& diag);
  // Appends `count` bytes to the line; ends the run once it would hold
  // more than the limit.
  void place(Diagnostics& diag, const char* bytes, std::size_t count, std::size_t& placed);

  ByteSource& source_;
  SourceMap& sources_;
  std::uint16_t file_;
  std::string delimiter_;
  // The whole source when it can be had at once, its text is kept and it
  // is large: its bytes are the one block, read where they are, and nothing
  // is copied.
  std::shared_ptr<const HeldBytes> whole_;
  bool whole_taken_ = false;
  // Otherwise a block is read into the same memory each time, never
  // cleared first: each page of it touched for the first time costs a page
  // fault, and 16 KiB take a read of most programs in a few dozen calls.
  static constexpr std::size_t block_chars = 1 << 14;
  std::unique_ptr<char[]> storage_;
  const char* block_;  // the block being read: the whole source or storage_
  std::size_t block_pos_ = 0;
  std::size_t block_len_ = 0;
  bool block_has_nul_ = false;  // lines in a block without one need no search
  // The block's lines may be walked: it holds no NUL and the delimiter is
  // not empty.
  bool walk_ = false;
  bool end_reported_ = false;
  std::size_t limit_ = line_chars;  // the most characters a line holds
  std::array<char, extended_line_chars + 16> line_{};  // 16 more: copy_dropping copies by sixteen
  // The characters that cut_normalized looks at twice.
  std::array<bool, 256> stops_{};
  // The delimiter's first character sixteen times, as short_line_masks
  // compares with it.
  alignas(16) std::array<char, 16> first16_{};
};

#if defined(__SSE2__)
inline SourceReader::Masks SourceReader::short_line_masks(const char* begin) const {
  auto matches = [](__m128i chunk, __m128i pattern) -> std::uint64_t {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, pattern)));
  };
  const __m128i line_feed = _mm_set1_epi8('\n');
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i first = _mm_load_si128(reinterpret_cast<const __m128i*>(first16_.data()));
  Masks masks;
  bool extended = rule == SpaceRule::extended;
  for (int k = 0; k < 64 && masks.ends == 0; k += 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + k));
    masks.ends |= matches(chunk, line_feed) << k;
    masks.spaces |= matches(chunk, space) << k;
    masks.firsts |= matches(chunk, first) << k;
    if (extended) {
      __m128i special = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('"')));
      special = _mm_or_si128(special, _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\'')));
      masks.specials |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(special))} << k;
      masks.semicolons |= matches(chunk, _mm_set1_epi8(';')) << k;
    }
  }
  return masks;
}
#endif

inline std::string_view SourceReader::read_normalized_line(Diagnostics& diag) {
#if defined(__SSE2__)
  // Everything is read from the block itself: the masks take 64
  // characters, and copying by sixteen reads up to 15 past a line that
  // ends within them. By the extended rule a line with a tab or a string
  // before its comment is left to the plain walk.
  if (walk_ && block_len_ - block_pos_ >= 80) {
    const char* begin = block_ + block_pos_;
    Masks masks = short_line_masks(begin);
    if (masks.ends != 0) {
      auto newline = static_cast<std::size_t>(std::countr_zero(masks.ends));
      std::size_t length = newline > 0 && begin[newline - 1] == '\r' ? newline - 1 : newline;
      if (std::uint64_t candidates = masks.firsts & below(length)) length = delimiter_cut(begin, length, candidates);
      if (std::uint64_t cuts = masks.semicolons & below(length)) length = static_cast<std::size_t>(std::countr_zero(cuts));
      if (masks.specials & below(length)) return read_other_line(diag);
      block_pos_ += newline + 1;
      std::uint64_t spaces = masks.spaces & below(length);
      std::uint64_t others = ~spaces & below(length);
      if (others == 0) return std::string_view(line_.data(), 0);
      // From the first to the last character that is no space, every space
      // followed by a space is dropped.
      auto from = static_cast<std::size_t>(std::countr_zero(others));
      auto end = static_cast<std::size_t>(64 - std::countl_zero(others));
      std::uint64_t dropped = spaces & (spaces >> 1) & (below(end) ^ below(from));  // from < end
      return copy_dropping(begin, from, end, dropped);
    }
  }
#endif
  return read_other_line(diag);
}

}  // namespace tolvar
