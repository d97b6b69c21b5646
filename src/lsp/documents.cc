/*
 * Keeps the open documents in a map by URI and edits their text in place. open stores the path in
 * plain form, and find_path brings its argument to the same form, so that two spellings of one
 * file meet. Positions are turned into byte offsets by offset_of just before each edit.
 */
#include "lsp/documents.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "lsp/file_uri.h"
#include "source/include_path.h"

namespace tolvar {

bool Document::is_table() const {
  if (language_id == "tolvar-table") return true;
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  std::transform(end.begin(), end.end(), end.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return end == ".dat";
}

Document& Documents::open(const std::string& uri, std::string language_id, std::int64_t version, std::string text) {
  // A URI that is already open keeps its entry, and its fields are overwritten below.
  Document& document = open_[uri];
  document.uri = uri;
  std::optional<std::string> path = path_of_uri(uri);
  document.path = path ? plain_path(*path) : uri;
  document.language_id = std::move(language_id);
  document.version = version;
  document.text = std::move(text);
  return document;
}

bool Documents::change(const std::string& uri, std::int64_t version, TextChange change) {
  auto found = open_.find(uri);
  if (found == open_.end()) return false;
  found->second.version = version;
  if (change.range) {
    apply_change(found->second.text, change);
  } else {
    found->second.text = std::move(change.text);
  }
  return true;
}

const Document* Documents::find(const std::string& uri) const {
  auto found = open_.find(uri);
  return found == open_.end() ? nullptr : &found->second;
}

const Document* Documents::find_path(std::string_view path) const {
  std::string plain = plain_path(path);
  for (const auto& [uri, document] : open_) {
    if (document.path == plain) return &document;
  }
  return nullptr;
}

void apply_change(std::string& text, const TextChange& change) {
  if (!change.range) {
    text = change.text;
    return;
  }
  // Both offsets are taken before the text changes, since the replacement would shift what follows
  // it.
  std::size_t start = offset_of(text, change.range->start);
  std::size_t end = offset_of(text, change.range->end);
  // Offsets 5 and 2 become 2 and 5, so three bytes are replaced; unswapped, end - start would wrap
  // around.
  if (end < start) std::swap(start, end);
  text.replace(start, end - start, change.text);
}

}  // namespace tolvar
