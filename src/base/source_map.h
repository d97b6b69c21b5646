// Where the text being assembled comes from. The pass says which line of
// which file it is on and which normalised text that line became; a report
// asks where an offending piece of that text lies. Places are kept as
// numbers (file, line, offset in the normalised line), never as copies of
// the line, so that a fix-up can carry its own cheaply. When a report may
// need a line again after it was read (errors found after the pass, the
// listing), the files' text is kept as well: once for each file, however
// often it is included.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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

// Characters that a rewrite of the normalised line put in: `length` of
// them at offset `at` of the rewritten text (a local label's scope).
struct TextInsertion {
  std::uint16_t at = 0;
  std::uint16_t length = 0;
};

// The normalised line as the extended dialect matches it: `text` is it
// folded to upper case, with insertions; `shown` is the same text in the
// case it was written in, what "Line: |...|" shows of a piece.
struct RewrittenText {
  std::string_view text;
  std::string_view shown;
  const std::vector<TextInsertion>* insertions = nullptr;  // in order; null for none
};

// A piece of an expanded line that stands for other text of the line as
// written: `length` characters from `from` of the expanded text came from
// the `written_length` characters at `written` (an argument for its "\P",
// for instance). Offsets between pieces shift with them.
struct ReplacedPiece {
  std::uint32_t from = 0;
  std::uint32_t length = 0;
  std::uint32_t written = 0;
  std::uint32_t written_length = 0;
};

// Where `offset` of an expanded text made of `pieces` lies in the text as
// written; `end`: the offset ends a piece of text rather than starts one.
std::uint32_t written_offset(std::span<const ReplacedPiece> pieces, std::size_t offset, bool end);

class SourceMap {
 public:
  static constexpr std::uint16_t no_file = 0xFFFF;

  // Every file a run reads gets a number (the program 0, each INCLUDE the
  // next), and there are at most `most_files` of them: the numbers below
  // no_file.
  std::size_t most_files = no_file;
  bool full() const { return files_.size() >= most_files; }

  // Registers the program by the name reports use; returns its number.
  std::uint16_t add_file(std::string name);
  // Registers an included file by its path, which is also its name: a
  // path included before shares that include's name and kept text.
  std::uint16_t add_included_file(const std::string& path);
  const std::string& file_name(std::uint16_t file) const { return texts_[files_[file]].name; }
  std::size_t file_count() const { return files_.size(); }
  // Each path included, once, in the order they were first included.
  std::vector<std::string_view> included_paths() const;

  // Keeping the text: the readers hand over every block they read, until
  // the file's reader has met its end (finish_text).
  bool keep_text = false;
  void append_text(std::uint16_t file, std::string_view bytes);
  // Room for `size` bytes of a file's text, when it is known up front: the
  // text then grows in place instead of being copied as it grows.
  void reserve_text(std::uint16_t file, std::size_t size);
  // Whether a file of `size` bytes is better held where it is (mapped)
  // than copied: a map costs a page at least and is one of a process's
  // limited number of maps (65,530 here), so small files are copied, and
  // so is every file once a thousand are held.
  bool worth_holding(std::size_t size) const { return keep_text && size >= held_from && held_ < most_held; }
  // A file's whole text, kept where it is: no copy is made.
  void hold_text(std::uint16_t file, std::shared_ptr<const HeldBytes> bytes);
  // The file's text is all there: nothing more is taken for it.
  void finish_text(std::uint16_t file);
  // The whole kept text of an included path read to its end before, which
  // a new include of it reads again; nothing when there is none.
  std::optional<std::string_view> finished_text(const std::string& path) const;
  // A physical line as it was read, without its line end (a carriage
  // return before the line feed included in the end); empty when the text
  // was not kept or has no such line.
  std::string_view line_text(std::uint16_t file, std::uint32_t line) const;
  // All of a file's kept text.
  std::string_view file_text(std::uint16_t file) const {
    if (file >= files_.size()) return {};
    return texts_[files_[file]].bytes();
  }

  // The line being assembled: set by the pass before the line is read.
  // Until enter_text, the previous line's text stays; a report of this
  // line's reading shows no piece of it.
  void enter_line(std::uint16_t file, std::uint32_t line) {
    current_ = SourceSpot{line, file, 0};
    pieces_ = {};
  }
  // The current line's text is an expansion of the line as written, made
  // of these pieces (in order); places in it are told in the written line.
  void enter_pieces(std::span<const ReplacedPiece> pieces) { pieces_ = pieces; }
  std::span<const ReplacedPiece> pieces() const { return pieces_; }
  // The normalised text of the current line, which offending texts are
  // views of; `offset` is where it starts in the normalised line (a fix-up's
  // operand copy starts at its operand).
  void enter_text(std::string_view text, std::uint16_t offset = 0) {
    text_ = text;
    current_.offset = offset;
    rewrite_ = nullptr;
    operand_added_ = 0;
  }
  // The same for a rewrite of the normalised text, which stays in place
  // until the next enter_text: places in it are told as places in the
  // normalised text.
  void enter_rewritten_text(const RewrittenText& rewrite) {
    enter_text(rewrite.text);
    rewrite_ = &rewrite;
  }
  // A fix-up's place and its operand copy, into which a rewrite of its
  // line put `added` characters (a local label's scope).
  void enter_spot(const SourceSpot& spot, std::string_view operand, std::size_t added = 0) {
    current_ = spot;
    text_ = operand;
    rewrite_ = nullptr;
    operand_added_ = added;
    pieces_ = {};
  }
  const SourceSpot& current() const { return current_; }
  // The text entered last: the line being assembled, as it is matched.
  std::string_view current_text() const { return text_; }

  // Where `piece` lies: inside the current text, its offset there; else the
  // start of the current line's text. `inside` tells which.
  SourceSpot spot_of(std::string_view piece, bool* inside = nullptr) const;
  // The current text after `piece`; empty when the piece lies elsewhere.
  std::string_view text_after(std::string_view piece) const;
  // How many characters of the line as written `piece` stands for: its
  // size, less what a rewrite put into it (a local label's scope), and
  // where it holds or touches pieces an expansion replaced, theirs.
  std::size_t written_length(std::string_view piece) const;
  // What reports show of `piece`: the same characters of a rewritten
  // text in the case they were written in; the piece itself otherwise.
  std::string_view shown(std::string_view piece) const;

 private:
  static constexpr std::size_t held_from = std::size_t{16} << 10;
  static constexpr std::size_t most_held = 1000;

  // A file's name and kept text, shared by the numbers of its includes.
  struct Text {
    std::string name;
    std::string copy;
    std::shared_ptr<const HeldBytes> held;  // the text, when it was not copied
    bool finished = false;
    std::string_view bytes() const { return held ? held->bytes() : std::string_view(copy); }
  };
  Text* taking(std::uint16_t file);

  std::deque<Text> texts_;  // where they stay: a new include may read a finished one
  std::vector<std::uint32_t> files_;  // each file number's text
  // The text of each included path, by the name the text holds.
  std::unordered_map<std::string_view, std::uint32_t> included_;
  std::size_t held_ = 0;  // texts held, not copied
  // Where `piece` starts in the current text, or npos when it lies
  // elsewhere.
  std::size_t offset_in_text(std::string_view piece) const;
  // The offset in the normalised text of offset `at` of the current text.
  std::size_t unrewritten_offset(std::size_t at) const;

  SourceSpot current_;
  std::string_view text_;
  const RewrittenText* rewrite_ = nullptr;
  std::size_t operand_added_ = 0;
  std::span<const ReplacedPiece> pieces_;
};

// Reads kept lines one after another: each line is found from the one read
// before it in the same file, so reading a whole file this way costs one
// scan of its text, also when other files' lines come between (a listing
// goes back to the including file after each include).
class LineCursor {
 public:
  explicit LineCursor(const SourceMap& sources) : sources_(sources) {}
  // As SourceMap::line_text.
  std::string_view line_text(std::uint16_t file, std::uint32_t line);

 private:
  // Where a file was read last.
  struct Place {
    std::uint32_t line = 0;    // the line that starts at start
    std::size_t start = 0;
    std::size_t end = std::string_view::npos;  // where that line's line feed was found, once looked for
  };

  const SourceMap& sources_;
  std::vector<Place> places_;  // by file number, grown as files are read
};

}  // namespace tolvar
