#include "base/source_map.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace tolvar {

std::uint16_t SourceMap::add_file(std::string name) {
  files_.push_back(File{std::move(name), {}, {}});
  return static_cast<std::uint16_t>(files_.size() - 1);
}

void SourceMap::reserve_text(std::uint16_t file, std::size_t size) {
  // A hint far larger than any program is no reason to take the memory.
  constexpr std::size_t most = std::size_t{64} << 20;
  if (keep_text && file < files_.size()) files_[file].text.reserve(std::min(size, most));
}

void SourceMap::hold_text(std::uint16_t file, std::shared_ptr<const HeldBytes> bytes) {
  if (keep_text && file < files_.size()) files_[file].held = std::move(bytes);
}

void SourceMap::append_text(std::uint16_t file, std::string_view bytes) {
  if (keep_text && file < files_.size()) files_[file].text.append(bytes);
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
  if (file != file_ || line < line_ || line_ == 0) {
    file_ = file;
    line_ = 1;
    start_ = 0;
    end_ = std::string_view::npos;
  }
  for (; line_ < line; ++line_) {
    // The line feed of the line read last is known already.
    std::size_t newline = end_ != std::string_view::npos ? end_ : text.find('\n', start_);
    end_ = std::string_view::npos;
    if (newline == std::string_view::npos) return {};
    start_ = newline + 1;
  }
  std::size_t end = text.find('\n', start_);
  end_ = end;
  std::string_view found = text.substr(start_, end == std::string_view::npos ? text.npos : end - start_);
  if (end != std::string_view::npos && found.ends_with('\r')) found.remove_suffix(1);
  return found;
}

SourceSpot SourceMap::spot_of(std::string_view piece, bool* inside) const {
  SourceSpot spot = current_;
  std::less_equal<const char*> not_after;
  bool within = !text_.empty() && piece.data() != nullptr && not_after(text_.data(), piece.data()) &&
                not_after(piece.data(), text_.data() + text_.size());
  if (within) spot.offset = static_cast<std::uint16_t>(current_.offset + (piece.data() - text_.data()));
  if (inside) *inside = within;
  return spot;
}

std::string_view SourceMap::text_after(std::string_view piece) const {
  bool inside = false;
  spot_of(piece, &inside);
  if (!inside) return {};
  auto end = static_cast<std::size_t>(piece.data() - text_.data()) + piece.size();
  return end < text_.size() ? text_.substr(end) : std::string_view{};
}

}  // namespace tolvar
