// Where the text being assembled comes from. The pass says which line of
// which file it is on and which normalised text that line became; a report
// asks where an offending piece of that text lies. Places are kept as
// numbers (file, line, offset in the normalised line), never as copies of
// the line, so that a fix-up can carry its own cheaply. When a report may
// need a line again after it was read (errors found after the pass, the
// listing), the files' text is kept as well.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/held_bytes.h"

namespace tolvar {

// A point in the source: a file, a 1-based physical line (0 before the
// first line), and an offset into that line's normalised text.
struct SourceSpot {
  std::uint32_t line = 0;
  std::uint16_t file = 0;
  std::uint16_t offset = 0;
};

class SourceMap {
 public:
  static constexpr std::uint16_t no_file = 0xFFFF;

  // Registers a file by the name reports use; returns its number.
  std::uint16_t add_file(std::string name);
  const std::string& file_name(std::uint16_t file) const { return files_[file].name; }
  std::size_t file_count() const { return files_.size(); }

  // Keeping the text: the readers hand over every block they read.
  bool keep_text = false;
  void append_text(std::uint16_t file, std::string_view bytes);
  // Room for `size` bytes of a file's text, when it is known up front: the
  // text then grows in place instead of being copied as it grows.
  void reserve_text(std::uint16_t file, std::size_t size);
  // A file's whole text, kept where it is: no copy is made.
  void hold_text(std::uint16_t file, std::shared_ptr<const HeldBytes> bytes);
  // A physical line as it was read, without its line end (a carriage
  // return before the line feed included in the end); empty when the text
  // was not kept or has no such line.
  std::string_view line_text(std::uint16_t file, std::uint32_t line) const;
  // All of a file's kept text.
  std::string_view file_text(std::uint16_t file) const {
    if (file >= files_.size()) return {};
    const File& kept = files_[file];
    return kept.held ? kept.held->bytes() : std::string_view(kept.text);
  }

  // The line being assembled: set by the pass before the line is read.
  // Until enter_text, the previous line's text stays; a report of this
  // line's reading shows no piece of it.
  void enter_line(std::uint16_t file, std::uint32_t line) { current_ = SourceSpot{line, file, 0}; }
  // The normalised text of the current line, which offending texts are
  // views of; `offset` is where it starts in the normalised line (a fix-up's
  // operand copy starts at its operand).
  void enter_text(std::string_view text, std::uint16_t offset = 0) {
    text_ = text;
    current_.offset = offset;
  }
  // A fix-up's place and its operand copy.
  void enter_spot(const SourceSpot& spot, std::string_view operand) {
    current_ = spot;
    text_ = operand;
  }
  const SourceSpot& current() const { return current_; }

  // Where `piece` lies: inside the current text, its offset there; else the
  // start of the current line's text. `inside` tells which.
  SourceSpot spot_of(std::string_view piece, bool* inside = nullptr) const;
  // The current text after `piece`; empty when the piece lies elsewhere.
  std::string_view text_after(std::string_view piece) const;

 private:
  struct File {
    std::string name;
    std::string text;
    std::shared_ptr<const HeldBytes> held;  // the text, when it was not copied
  };
  std::vector<File> files_;
  SourceSpot current_;
  std::string_view text_;
};

// Reads kept lines one after another: each line is found from the one read
// before it, so reading a whole file this way costs one scan of its text.
class LineCursor {
 public:
  explicit LineCursor(const SourceMap& sources) : sources_(sources) {}
  // As SourceMap::line_text.
  std::string_view line_text(std::uint16_t file, std::uint32_t line);

 private:
  const SourceMap& sources_;
  std::uint16_t file_ = SourceMap::no_file;
  std::uint32_t line_ = 0;    // the line that starts at start_
  std::size_t start_ = 0;
  std::size_t end_ = std::string_view::npos;  // where that line's line feed was found, once looked for
};

}  // namespace tolvar
