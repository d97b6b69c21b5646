/*
 * Appends a body line to the text and pieces shared by the whole body, recording which stretch of
 * each is its own.
 */
#include "expansion/kept_body.h"

namespace tolvar {

void KeptBody::add(std::string_view text, const SourceSpot& place, std::span<const ReplacedPiece> pieces) {
  // Both starts are the sizes before the appends below, so the order matters.
  Line line{static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(text.size()), place,
            static_cast<std::uint32_t>(pieces_.size()), static_cast<std::uint32_t>(pieces.size()),
            text.find_first_of("\\@") != std::string_view::npos};
  line.place.offset = 0;
  text_.append(text);
  pieces_.insert(pieces_.end(), pieces.begin(), pieces.end());
  lines_.push_back(line);
}

}  // namespace tolvar
