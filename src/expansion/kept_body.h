// The lines of a macro or REPT body, kept as they were read (normalised)
// in one text per body, each with the place it was read at and, for a line
// that was itself expanded, the pieces that tell its places as written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/source_map.h"

namespace tolvar {

class KeptBody {
 public:
  void clear() {
    text_.clear();
    lines_.clear();
    pieces_.clear();
  }
  void swap(KeptBody& other) {
    text_.swap(other.text_);
    lines_.swap(other.lines_);
    pieces_.swap(other.pieces_);
  }
  void add(std::string_view text, const SourceSpot& place, std::span<const ReplacedPiece> pieces);
  std::size_t size() const { return lines_.size(); }
  std::string_view text(std::size_t line) const {
    return std::string_view(text_).substr(lines_[line].start, lines_[line].length);
  }
  // The file and line it was read at (offset 0).
  SourceSpot place(std::size_t line) const { return lines_[line].place; }
  // False when the line holds no "\\" and no "@": nothing in it is
  // replaced.
  bool may_refer(std::size_t line) const { return lines_[line].may_refer; }
  std::span<const ReplacedPiece> pieces(std::size_t line) const {
    return std::span<const ReplacedPiece>(pieces_).subspan(lines_[line].first_piece, lines_[line].piece_count);
  }

 private:
  struct Line {
    std::uint32_t start;
    std::uint32_t length;
    SourceSpot place;
    std::uint32_t first_piece;
    std::uint32_t piece_count;
    bool may_refer;
  };
  std::string text_;
  std::vector<Line> lines_;
  std::vector<ReplacedPiece> pieces_;
};

}  // namespace tolvar
