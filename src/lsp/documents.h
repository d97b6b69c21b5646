// The documents the editor has open, by URI, each kept as one string that
// edits change in place. A document that names a file (a "file:" URI) is
// read by runs in place of that file: an INCLUDE of it, or a table.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "lsp/text_positions.h"

namespace tolvar {

struct Document {
  std::string uri;
  std::string path;  // the file it names in plain form; for another scheme, the URI
  std::string language_id;
  std::int64_t version = 0;
  std::string text;
  // A data file: its language is "tolvar-table" or its name ends in ".dat".
  bool is_table() const;
  // The workspace's arguments: a file named "tolvar.args", never run itself.
  bool is_arguments() const { return path == "tolvar.args" || path.ends_with("/tolvar.args"); }
};

struct TextRange {
  TextPosition start;
  TextPosition end;
};

// One change of a didChange: the range replaced by the text, or without a
// range the whole text.
struct TextChange {
  std::optional<TextRange> range;
  std::string text;
};

class Documents {
 public:
  Document& open(const std::string& uri, std::string language_id, std::int64_t version, std::string text);
  // False when the document is not open.
  bool change(const std::string& uri, std::int64_t version, TextChange change);
  void close(const std::string& uri) { open_.erase(uri); }

  const Document* find(const std::string& uri) const;
  // The open document of the file at `path` (in any spelling).
  const Document* find_path(std::string_view path) const;
  const std::map<std::string, Document>& all() const { return open_; }

 private:
  std::map<std::string, Document> open_;
};

// Applies one change to the text. A range whose end lies before its start
// is taken from the end to the start.
void apply_change(std::string& text, const TextChange& change);

}  // namespace tolvar
