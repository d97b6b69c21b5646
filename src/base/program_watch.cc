/*
 * Maps pieces of the line being assembled back to bytes of the source as read, and reports the
 * names found in them to the observer. refer_names scans the text, range_of places each name, and
 * written then reads the bytes behind that place. The last two share last_line_, so written is
 * valid only for the range taken last. Line starts and a line's origins are kept between calls to
 * avoid repeated scans.
 */
#include "base/program_watch.h"

#include "base/case_folding.h"
#include "base/label_chars.h"
#include "base/quoted_text.h"
#include "base/settings.h"
#include "base/source_map.h"
#include "base/spaces.h"

namespace tolvar {

std::string_view ProgramWatch::line_text(std::uint16_t file, std::uint32_t line) {
  std::string_view text = sources_.file_text(file);
  if (line == 0 || file >= sources_.file_count()) return {};
  if (file >= line_starts_.size()) line_starts_.resize(std::size_t{file} + 1);
  // Entry n - 1 is the offset where line n starts: for "AB\nC" the entries are 0 and 3. When a
  // line is not there yet, the starts found so far stay, and a later call goes on from them.
  std::vector<std::uint32_t>& starts = line_starts_[file];
  if (starts.empty()) starts.push_back(0);
  // The text grows as its file is read: lines past the last start found
  // are looked for from there.
  while (starts.size() < line) {
    std::size_t newline = text.find('\n', starts.back());
    if (newline == std::string_view::npos) return {};
    starts.push_back(static_cast<std::uint32_t>(newline + 1));
  }
  std::size_t start = starts[line - 1];
  if (start > text.size()) return {};
  std::size_t end = text.find('\n', start);
  std::string_view found = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
  // A "\r" is dropped only before a "\n"; at the end of the text without a newline it stays part
  // of the line.
  if (end != std::string_view::npos && found.ends_with('\r')) found.remove_suffix(1);
  return found;
}

ObservedRange ProgramWatch::range_of(std::string_view piece) {
  bool inside = false;
  SourceSpot spot = sources_.spot_of(piece, &inside);
  ObservedRange range;
  range.line = spot.line;
  if (spot.file < sources_.file_count()) range.file = sources_.file_name(spot.file);
  // A piece with no exact spot inside the line is looked up from offset 0 with no length limit.
  std::size_t length = inside ? sources_.written_length(piece) : std::string_view::npos;
  SpaceRule rule = settings_.extended ? SpaceRule::extended : SpaceRule::classic;
  // A line's ranges are taken one after another: its origins once.
  // The kept text may have moved as it grew: the line is found again.
  last_line_ = line_text(spot.file, spot.line);
  if (spot.file != origins_file_ || spot.line != origins_line_ || origins_.empty()) {
    origins_ = read_origins(last_line_, settings_.comment_delimiter, rule);
    origins_file_ = spot.file;
    origins_line_ = spot.line;
  }
  ReadBytes bytes = read_bytes_of(origins_, inside ? spot.offset : 0, length);
  range.first = static_cast<std::uint32_t>(bytes.first);
  range.end = static_cast<std::uint32_t>(bytes.end);
  return range;
}

std::string_view ProgramWatch::written(const ObservedRange& range) const {
  // substr throws when its start lies past the end, so such a range yields nothing instead.
  if (range.first > last_line_.size()) return {};
  return last_line_.substr(range.first, range.end - range.first);
}

void ProgramWatch::refer_names(std::string_view text, std::string_view scope) {
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    if (settings_.extended && (c == '"' || c == '\'')) {
      // quoted_length is 0 for a ' that opens no literal, as in AF'; the minimum of 1 keeps the
      // loop moving.
      i += std::max<std::size_t>(1, quoted_length(text, i));
      continue;
    }
    // An '@' right behind a label character belongs to the word before it and starts no name.
    if (c != '@' || (i > 0 && is_label_char(text[i - 1]))) {
      ++i;
      continue;
    }
    std::size_t length = 1;
    if (settings_.extended) {
      length = kept_name_length(text, i);
    } else {
      while (i + length < text.size() && is_label_char(text[i + length])) ++length;
    }
    std::string_view name = text.substr(i, length);
    i += length;
    // A bare "@" or "@." names nothing.
    if (name.size() < 2 || name == "@.") continue;
    ObservedName reference;
    // The place is taken while name still points into the current text; below it may be redirected
    // to full_name_, which the source map does not know.
    reference.place = range_of(name);
    // What an argument put in is the call line's reference.
    std::string_view written_text = written(reference.place);
    if (expanding && written_text.starts_with('\\')) continue;
    reference.local_form = written_text.starts_with("@.");
    if (name.starts_with("@.") && !scope.empty()) {
      // Scope "@MAIN" and name "@.LOOP" give "@MAIN.LOOP". The next local name overwrites this
      // buffer, so an observer that keeps the name must copy it.
      full_name_.assign(scope);
      full_name_ += name.substr(1);
      name = full_name_;
    }
    reference.name = name;
    reference.expanded = expanding;
    observer.name_referred(reference);
  }
}

}  // namespace tolvar
