// Reading source lines: at most 79 characters a physical line, the comment
// cut off at the first occurrence of the delimiter, and the spaces of a line
// brought into the one form that patterns are written for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/held_bytes.h"
#include "base/spaces.h"

namespace tolvar {

class ByteSource;
class Diagnostics;
class SourceMap;

class SourceReader {
 public:
  static constexpr std::size_t line_chars = 79;

  // Every block read is handed to `sources` as the text of `file`.
  SourceReader(ByteSource& source, std::string_view comment_delimiter, SourceMap& sources, std::uint16_t file);

  // True once a read has met the end of the input.
  bool at_end() const { return end_reported_; }

  // The next line without its line feed and its comment, valid until the
  // next call. A NUL byte ends the text; a carriage return just before the
  // line feed belongs to the line end. A physical line of 80 characters or
  // more ends the run with "Length of input line too long".
  std::string_view read_source_line(Diagnostics& diag);

  // The same line with its spaces normalised by the reader's rule, as
  // normalize_spaces makes them; valid until the next call. Most lines are
  // cut and normalised in one walk over their characters.
  std::string_view read_normalized_line(Diagnostics& diag);

  // The extended rule: a comment delimiter inside a "..." string starts no
  // comment. Set before the first read.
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
  // The same for a line of the block that ends within 64 characters, found
  // with masks of 16 characters at a time (where the processor has them,
  // and 64 characters of the block are left): a view of the block itself
  // when no space is dropped inside the line, else of line_. A view without
  // data, and the block as it was, for any other line.
  std::string_view short_line();
  // read_normalized_line for a line that short_line does not take; kept
  // out of line, so that the short line's path saves no registers.
  [[gnu::noinline]] std::string_view read_other_line(Diagnostics& diag);
  // read_normalized_line by the extended rule.
  std::string_view read_extended_line(Diagnostics& diag);
  // Appends `count` bytes to the line; ends the run once it would hold
  // more than 79.
  void place(Diagnostics& diag, const char* bytes, std::size_t count, std::size_t& placed);

  ByteSource& source_;
  SourceMap& sources_;
  std::uint16_t file_;
  std::string delimiter_;
  // The whole source when it can be had at once and its text is kept: its
  // bytes are the one block, read where they are, and nothing is copied.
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
  // The block's lines may be walked: it holds no NUL, the delimiter is not
  // empty, and the rule is the classic one.
  bool walk_ = false;
  bool end_reported_ = false;
  std::array<char, line_chars + 16> line_{};  // 16 more: short_line copies by sixteen
  // The characters that cut_normalized looks at twice.
  std::array<bool, 256> stops_{};
  // The delimiter's first character sixteen times, as short_line compares
  // with it.
  alignas(16) std::array<char, 16> first16_{};
};

}  // namespace tolvar
