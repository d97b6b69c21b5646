#include "base/source_map.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace tolvar {

std::uint16_t SourceMap::add_file(std::string name) {
  texts_.push_back(Text{std::move(name), {}, {}, false});
  files_.push_back(static_cast<std::uint32_t>(texts_.size() - 1));
  return static_cast<std::uint16_t>(files_.size() - 1);
}

std::uint16_t SourceMap::add_included_file(const std::string& path) {
  auto known = included_.find(path);
  if (known == included_.end()) {
    texts_.push_back(Text{path, {}, {}, false});
    known = included_.emplace(texts_.back().name, static_cast<std::uint32_t>(texts_.size() - 1)).first;
  }
  files_.push_back(known->second);
  return static_cast<std::uint16_t>(files_.size() - 1);
}

std::vector<std::string_view> SourceMap::included_paths() const {
  std::vector<std::string_view> paths(included_.size());
  // Texts are made in the order paths are first included, after the
  // program's.
  std::size_t first = texts_.size() - included_.size();
  for (const auto& [path, text] : included_) paths[text - first] = path;
  return paths;
}

SourceMap::Text* SourceMap::taking(std::uint16_t file) {
  if (!keep_text || file >= files_.size()) return nullptr;
  Text& text = texts_[files_[file]];
  return text.finished ? nullptr : &text;
}

void SourceMap::reserve_text(std::uint16_t file, std::size_t size) {
  // A hint far larger than any program is no reason to take the memory.
  constexpr std::size_t most = std::size_t{64} << 20;
  if (Text* text = taking(file)) text->copy.reserve(std::min(size, most));
}

void SourceMap::hold_text(std::uint16_t file, std::shared_ptr<const HeldBytes> bytes) {
  if (Text* text = taking(file)) {
    held_ += text->held ? 0 : 1;
    text->held = std::move(bytes);
  }
}

void SourceMap::append_text(std::uint16_t file, std::string_view bytes) {
  if (Text* text = taking(file)) text->copy.append(bytes);
}

void SourceMap::finish_text(std::uint16_t file) {
  if (Text* text = taking(file)) text->finished = true;
}

std::optional<std::string_view> SourceMap::finished_text(const std::string& path) const {
  auto known = included_.find(path);
  if (!keep_text || known == included_.end() || !texts_[known->second].finished) return std::nullopt;
  return texts_[known->second].bytes();
}

std::string_view SourceMap::line_text(std::uint16_t file, std::uint32_t line) const {
  if (file >= files_.size() || line == 0) return {};
  std::string_view text = file_text(file);
  std::size_t start = 0;
  for (std::uint32_t n = 1; n < line; ++n) {
    std::size_t newline = text.find('\n', start);
    if (newline == std::string_view::npos) return {};
    start = newline + 1;
  }
  std::size_t end = text.find('\n', start);
  std::string_view found = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
  if (end != std::string_view::npos && found.ends_with('\r')) found.remove_suffix(1);
  return found;
}

std::string_view LineCursor::line_text(std::uint16_t file, std::uint32_t line) {
  std::string_view text = sources_.file_text(file);
  if (line == 0) return {};
  if (file >= places_.size()) places_.resize(std::size_t{file} + 1);
  Place& at = places_[file];
  if (line < at.line || at.line == 0) at = Place{1, 0, std::string_view::npos};
  for (; at.line < line; ++at.line) {
    // The line feed of the line read last is known already.
    std::size_t newline = at.end != std::string_view::npos ? at.end : text.find('\n', at.start);
    at.end = std::string_view::npos;
    if (newline == std::string_view::npos) return {};
    at.start = newline + 1;
  }
  std::size_t end = text.find('\n', at.start);
  at.end = end;
  std::string_view found = text.substr(at.start, end == std::string_view::npos ? text.npos : end - at.start);
  if (end != std::string_view::npos && found.ends_with('\r')) found.remove_suffix(1);
  return found;
}

std::size_t SourceMap::offset_in_text(std::string_view piece) const {
  std::less_equal<const char*> not_after;
  bool within = !text_.empty() && piece.data() != nullptr && not_after(text_.data(), piece.data()) &&
                not_after(piece.data(), text_.data() + text_.size());
  return within ? static_cast<std::size_t>(piece.data() - text_.data()) : std::string_view::npos;
}

std::size_t SourceMap::unrewritten_offset(std::size_t at) const {
  if (!rewrite_ || !rewrite_->insertions) return at;
  std::size_t written = at;
  for (const TextInsertion& insertion : *rewrite_->insertions) {
    if (insertion.at >= at) break;
    written -= std::min<std::size_t>(at - insertion.at, insertion.length);
  }
  return written;
}

SourceSpot SourceMap::spot_of(std::string_view piece, bool* inside) const {
  SourceSpot spot = current_;
  std::size_t at = offset_in_text(piece);
  bool within = at != std::string_view::npos;
  if (within) {
    std::size_t offset = unrewritten_offset(at);
    spot.offset = static_cast<std::uint16_t>(current_.offset + written_offset(pieces_, offset, false));
  }
  if (inside) *inside = within;
  return spot;
}

std::uint32_t written_offset(std::span<const ReplacedPiece> pieces, std::size_t offset, bool end) {
  std::int64_t shift = 0;
  for (const ReplacedPiece& piece : pieces) {
    if (offset < piece.from || (end && offset == piece.from)) break;
    // Inside a piece, or at its end when the end is asked for: the
    // piece's own place as written.
    if (offset < piece.from + piece.length || (end && offset == piece.from + piece.length)) {
      return end ? piece.written + piece.written_length : piece.written;
    }
    shift = std::int64_t{piece.written} + piece.written_length - (std::int64_t{piece.from} + piece.length);
  }
  return static_cast<std::uint32_t>(std::int64_t{static_cast<std::int64_t>(offset)} + shift);
}

std::size_t SourceMap::written_length(std::string_view piece) const {
  std::size_t at = offset_in_text(piece);
  if (at == std::string_view::npos) return piece.size();
  // First through the rewrite (a local label's scope put in), then through
  // the expansion's replaced pieces.
  std::size_t from = unrewritten_offset(at);
  std::size_t to = unrewritten_offset(at + piece.size());
  if (!rewrite_) {
    // A fix-up's operand: what the rewrite added lies in a piece that runs
    // to its end (the operand is a name, or "<" or ">" of one).
    bool to_the_end = at + piece.size() == text_.size();
    if (to_the_end && operand_added_ > 0 && piece.size() > operand_added_) to = from + piece.size() - operand_added_;
  }
  if (pieces_.empty()) return to - from;
  std::uint32_t first = written_offset(pieces_, from, false);
  std::uint32_t last = written_offset(pieces_, to, to > from);
  return last > first ? last - first : 0;
}

std::string_view SourceMap::shown(std::string_view piece) const {
  std::size_t at = offset_in_text(piece);
  if (at == std::string_view::npos || !rewrite_ || rewrite_->shown.size() != text_.size()) return piece;
  return rewrite_->shown.substr(at, piece.size());
}

std::string_view SourceMap::text_after(std::string_view piece) const {
  std::size_t at = offset_in_text(piece);
  if (at == std::string_view::npos) return {};
  std::size_t end = at + piece.size();
  return end < text_.size() ? text_.substr(end) : std::string_view{};
}

}  // namespace tolvar
