/*
 * Finds the references in a body line and writes the line with their values in place, recording
 * which stretch of the result stands for which stretch of the source. next_reference proposes
 * candidates outside quoted text; substitute keeps those the expansion has a value for, copies the
 * text between them and lets append_replacement write each value. If the line was itself the
 * result of an earlier expansion, compose joins the two records, so that the pieces lead back to
 * the text as first written.
 */
#include "expansion/substitution.h"

#include <algorithm>

#include "base/label_chars.h"
#include "expansion/argument_split.h"
#include "expansion/macro_table.h"

namespace tolvar {
namespace {

bool is_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The reference at `at`, if one starts there.
Reference reference_at(std::string_view text, std::size_t at, std::string_view counter) {
  Reference found;
  found.start = at;
  if (text[at] == '\\') {
    std::size_t end = at + 1;
    while (end < text.size() && is_name_char(text[end])) ++end;
    // A backslash with no name character after it is ordinary text.
    if (end == at + 1) return Reference{};
    found.kind = Reference::parameter;
    found.length = end - at;
    found.name = text.substr(at + 1, end - at - 1);
    return found;
  }
  // "@" begins a name only where no name goes on before it.
  if (text[at] != '@' || (at > 0 && is_label_char(text[at - 1]))) return Reference{};
  if (at + 2 < text.size() && text[at + 1] == '.' && is_label_char(text[at + 2])) {
    std::size_t end = extended_name_end(text, at + 2);
    found.kind = Reference::local_label;
    found.length = end - at;
    found.name = text.substr(at + 2, end - at - 2);
    return found;
  }
  if (counter.empty()) return Reference{};
  std::size_t end = extended_name_end(text, at + 1);
  // The name is read to its end before comparing, so that the counter is not found at the front of
  // a longer name. The comparison heeds case.
  if (text.substr(at, end - at) != counter) return Reference{};
  found.kind = Reference::counter;
  found.length = end - at;
  found.name = counter;
  return found;
}

// `written` (out -> text) composed with `own` (text -> as written).
void compose(std::span<const ReplacedPiece> own, std::vector<ReplacedPiece>& pieces) {
  std::vector<ReplacedPiece> made;
  made.reserve(pieces.size() + own.size());
  for (const ReplacedPiece& piece : pieces) {
    // A new piece's written range counts in this line's text, so both its ends are taken through
    // `own` to reach the original text.
    std::uint32_t first = written_offset(own, piece.written, false);
    std::uint32_t last = written_offset(own, std::size_t{piece.written} + piece.written_length, piece.written_length > 0);
    // An end that does not map past the start gives length 0, which keeps the unsigned subtraction
    // from wrapping.
    made.push_back(ReplacedPiece{piece.from, piece.length, first, last > first ? last - first : 0});
  }
  for (const ReplacedPiece& earlier : own) {
    // An earlier piece within a text replaced now is gone with it; one
    // that stays moves as the replacements before it do.
    std::int64_t shift = 0;
    bool covered = false;
    for (const ReplacedPiece& piece : pieces) {
      std::uint32_t end = piece.written + piece.written_length;
      if (earlier.from + earlier.length > piece.written && earlier.from < end) covered = true;
      // The pieces are in ascending order and `from` already includes earlier shifts, so the last
      // piece ending before this one decides. If 3 characters at 4 became 8 at 4, the end is 7 and
      // the shift 4 + 8 - 7 = 5: an earlier piece at 10 moves to 15.
      if (end <= earlier.from) shift = std::int64_t{piece.from} + piece.length - end;
    }
    if (covered) continue;
    made.push_back(ReplacedPiece{static_cast<std::uint32_t>(earlier.from + shift), earlier.length, earlier.written,
                                 earlier.written_length});
  }
  // New and earlier pieces were added as two groups; sorting puts them back in the order of the
  // output.
  std::sort(made.begin(), made.end(), [](const ReplacedPiece& x, const ReplacedPiece& y) { return x.from < y.from; });
  pieces.swap(made);
}

void append_replacement(const Reference& reference, const Substitutions& values, std::string& out) {
  switch (reference.kind) {
    case Reference::parameter: {
      const Macro& macro = *values.macro;
      for (std::size_t k = 0; k < macro.parameters.size(); ++k) {
        if (macro.parameters[k].name == reference.name) {
          // Arguments are matched to parameters by index, so there must be one for each parameter,
          // defaults already filled in.
          out += values.arguments[k];
          return;
        }
      }
      return;
    }
    case Reference::local_label:
      // In expansion 3 of a macro WAIT, "@.loop" becomes "@WAIT.loop.3", so calls with different
      // numbers get different labels.
      out += '@';
      out += values.macro->name;
      out += '.';
      out += reference.name;
      out += '.';
      out += values.expansion;
      return;
    case Reference::counter:
      out += values.round;
      return;
    case Reference::none:
      return;
  }
}

}  // namespace

// `from` must lie outside quoted text, or a closing quote would be taken for an opening one. The
// callers here pass 0 or the end of a reference.
Reference next_reference(std::string_view text, std::size_t from, std::string_view counter) {
  for (std::size_t i = from; i < text.size();) {
    char c = text[i];
    if (c == '"' || c == '\'') {
      i += quoted_length(text, i);
      continue;
    }
    if (c == '\\' || c == '@') {
      Reference found = reference_at(text, i, counter);
      if (found.kind != Reference::none) return found;
    }
    ++i;
  }
  return Reference{};
}

bool substitute(std::string_view text, std::span<const ReplacedPiece> own, const Substitutions& values,
                std::string& out, std::vector<ReplacedPiece>& pieces) {
  // A macro's local labels and parameters, a REPT's counter: a reference
  // of another kind stands as written.
  auto wanted = [&](const Reference& reference) {
    if (reference.kind == Reference::counter) return !values.counter.empty();
    return values.macro != nullptr && (reference.kind == Reference::local_label ||
                                       values.macro->parameter(reference.name) != nullptr);
  };
  Reference reference = next_reference(text, 0, values.counter);
  while (reference.kind != Reference::none && !wanted(reference)) {
    reference = next_reference(text, reference.start + reference.length, values.counter);
  }
  if (reference.kind == Reference::none) return false;
  // From here on the buffers are overwritten, so `text` and `own` must not be views into `out` and
  // `pieces`.
  out.clear();
  pieces.clear();
  std::size_t done = 0;
  for (; reference.kind != Reference::none;
       reference = next_reference(text, reference.start + reference.length, values.counter)) {
    if (!wanted(reference)) continue;
    out.append(text.substr(done, reference.start - done));
    auto from = static_cast<std::uint32_t>(out.size());
    append_replacement(reference, values, out);
    // With "100" for N, "LD A,\N" has its reference at 5, of length 2: `out` goes from "LD A," to
    // "LD A,100", the piece is {5, 3, 5, 2} and `done` becomes 7.
    pieces.push_back(ReplacedPiece{from, static_cast<std::uint32_t>(out.size()) - from,
                                   static_cast<std::uint32_t>(reference.start),
                                   static_cast<std::uint32_t>(reference.length)});
    done = reference.start + reference.length;
  }
  out.append(text.substr(done));
  if (!own.empty()) compose(own, pieces);
  return true;
}

}  // namespace tolvar
