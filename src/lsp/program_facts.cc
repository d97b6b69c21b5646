/*
 * Keeps what one assembler run tells its observer and answers an editor's questions from it. The
 * observer calls append to plain vectors in the order the run makes them, with file names replaced
 * by indexes into files_; run_ended then copies the placed bytes, so a hover can print bytes after
 * that call. The questions scan those vectors: a place in a file leads to a name, macro, include
 * or line, and a name or macro is then looked up among its definitions. Vector order carries
 * meaning, since entry precedence, a macro call's range of lines and the scope for completion rest
 * on it.
 */
#include "lsp/program_facts.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <tuple>

#include "base/label_chars.h"
#include "expansion/directive_words.h"
#include "expansion/macro_names.h"

namespace tolvar {
namespace {

// A placement's lines shown in a hover, at most.
constexpr std::size_t most_shown_lines = 8;

}  // namespace

// Hex is padded to four digits up to $FFFF and grows beyond that, so 10 gives "$000A" and 65536
// gives "$10000"; negative values are decimal. The longest text, "-2147483648", takes 12 bytes
// with its terminator and fits the buffer.
std::string ProgramFacts::value_text(std::int32_t value) {
  char text[16];
  if (value >= 0 && value <= 0xFFFF) {
    std::snprintf(text, sizeof text, "$%04X", static_cast<unsigned>(value));
  } else if (value >= 0) {
    std::snprintf(text, sizeof text, "$%X", static_cast<unsigned>(value));
  } else {
    std::snprintf(text, sizeof text, "%d", value);
  }
  return text;
}

namespace {

std::string code(std::string_view text) { return "`" + std::string(text) + "`"; }

// Orders by file name, then line, then columns. This agrees with FactPlace's equality, as it
// compares the same four members, so equal places end up side by side after sorting.
bool sorted_before(const FactPlace& x, const FactPlace& y) {
  return std::tie(x.file, x.line, x.first, x.end) < std::tie(y.file, y.line, y.first, y.end);
}

// std::unique drops neighbours that are equal and no others, so the sort has to come first.
// Duplicates arise when several expansions report the same written place.
void sort_places(std::vector<FactPlace>& places) {
  std::sort(places.begin(), places.end(), sorted_before);
  places.erase(std::unique(places.begin(), places.end()), places.end());
}

// The rest of a name after "@" or "@.": label characters, with "." between
// them in the extended dialect.
bool is_name_rest(std::string_view rest, bool extended) {
  if (rest.empty()) return false;
  if (!extended) return std::all_of(rest.begin(), rest.end(), is_label_char);
  // The scan has to reach the end of the text: a name followed by any character that stops it
  // early is refused as a whole.
  return is_label_char(rest[0]) && extended_name_end(rest, 0) == rest.size();
}

}  // namespace

// Turns a file name into its index in files_, adding the name when it is new. Names are appended
// and not removed, so an index stored in an earlier fact keeps its meaning. The bounds test also
// covers the first call, when files_ is still empty.
ProgramFacts::Place ProgramFacts::place_of(const ObservedRange& range) {
  // Most places are in the file of the place before.
  if (last_file_ >= files_.size() || files_[last_file_] != range.file) {
    auto known = std::find(files_.begin(), files_.end(), range.file);
    // The insertion may move the vector's storage, so the iterator it returns replaces the old one
    // before the index is computed from begin().
    if (known == files_.end()) known = files_.insert(files_.end(), std::string(range.file));
    last_file_ = static_cast<std::size_t>(known - files_.begin());
  }
  return Place{static_cast<std::uint16_t>(last_file_), range.line, range.first, range.end};
}

// The name must be spelled exactly as the run spelled it. No number means that no recorded fact
// lies in that file, and the callers then answer with nothing or go on without a file.
std::optional<std::uint16_t> ProgramFacts::file_number(std::string_view file) const {
  auto known = std::find(files_.begin(), files_.end(), file);
  if (known == files_.end()) return std::nullopt;
  return static_cast<std::uint16_t>(known - files_.begin());
}

// Used for text that people read, where "/w/src/a.asm" under the folder "/w/" becomes "src/a.asm".
// The folder's closing "/" matters: without it the result would begin with a slash, and a sibling
// such as "/w2" would match too.
std::string ProgramFacts::shown_name(const std::string& file) const {
  if (!folder_.empty() && file.starts_with(folder_)) return file.substr(folder_.size());
  return file;
}

// Gives the full name from files_, not the shortened one, because callers use the result to locate
// the file.
FactPlace ProgramFacts::shown(const Place& place) const {
  return FactPlace{files_[place.file], place.line, place.first, place.end};
}

// The slower way to an entry whose pattern text is not at an address that table_entry recorded. It
// compares contents and adds the entry when it is new, so lines that matched the same entry share
// one index.
std::int32_t ProgramFacts::entry_of(const ObservedEntry& entry) {
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    const Entry& known = entries_[k];
    if (known.line == entry.line && known.pattern == entry.pattern && known.data_file == entry.data_file) {
      return static_cast<std::int32_t>(k);
    }
  }
  entries_.push_back(Entry{std::string(entry.pattern), entry.bytes, std::string(entry.data_file), entry.line});
  return static_cast<std::int32_t>(entries_.size() - 1);
}

// The index key is the address of the pattern's characters, not their content, so a lookup costs
// no string comparison but works only while that text stays in place. Appending here also keeps
// the tables' search order in entries_, which completion relies on.
void ProgramFacts::table_entry(const ObservedEntry& entry) {
  entries_.push_back(Entry{std::string(entry.pattern), entry.bytes, std::string(entry.data_file), entry.line});
  entry_index_.emplace(entry.pattern.data(), static_cast<std::int32_t>(entries_.size() - 1));
}

void ProgramFacts::line_assembled(const ObservedLine& observed) {
  Line line;
  line.statement = place_of(observed.statement);
  line.mnemonic = place_of(observed.mnemonic);
  line.address = observed.address;
  line.offset = observed.offset;
  line.size = observed.size;
  line.expanded = observed.expanded;
  // An empty pattern means the line matched no entry; line.entry then keeps its -1, which readers
  // test before indexing entries_.
  if (!observed.entry.pattern.empty()) {
    const ObservedEntry& entry = observed.entry;
    auto known = entry_index_.find(entry.pattern.data());
    line.entry = known != entry_index_.end() ? known->second : entry_of(entry);
  }
  // A line written in a file ends the macro call before it, so this must happen before the end of
  // an open call is moved. The end is taken after the push so that it includes this line: a call
  // opened at 10 lines that expands to three covers [10, 13).
  if (!observed.expanded) open_call_.reset();
  lines_.push_back(line);
  if (open_call_) calls_[*open_call_].end_line = lines_.size();
}

// The name is kept in full even when it was written in the short "@." form; local_form remembers
// the spelling, which rename needs to write the edit back the same way.
void ProgramFacts::name_defined(const ObservedName& name) {
  definitions_.push_back(Name{place_of(name.place), std::string(name.name), std::string(name.scope), name.value,
                              name.constant, name.local_form, name.expanded});
}

// A reference carries no scope or value of its own. Queries get those by looking up its name with
// definition_of.
void ProgramFacts::name_referred(const ObservedName& name) {
  references_.push_back(
      Name{place_of(name.place), std::string(name.name), {}, 0, false, name.local_form, name.expanded});
}

void ProgramFacts::macro_defined(const ObservedMacro& macro) {
  macro_definitions_.push_back(Macro{place_of(macro.place), std::string(macro.name), macro.expanded, 0, 0});
}

void ProgramFacts::macro_called(const ObservedMacro& macro) {
  // The range starts out empty at the current line count, and line_assembled extends it for the
  // open call.
  calls_.push_back(Macro{place_of(macro.place), std::string(macro.name), macro.expanded, lines_.size(), lines_.size()});
  // A call made inside an expansion does not take over, so the outer, written call goes on
  // collecting the lines of the nested one. The nested call's own range stays empty.
  if (!macro.expanded) open_call_ = calls_.size() - 1;
}

void ProgramFacts::file_included(const ObservedInclude& include) {
  includes_.push_back(Include{place_of(include.place), std::string(include.path)});
}

void ProgramFacts::run_ended(std::span<const std::uint8_t> image, std::span<const ObservedField> waiting) {
  // The bytes the lines placed, as the run left them.
  std::size_t end = 0;
  for (const Line& line : lines_) {
    // The sum is done in 64 bits so that a large offset plus size cannot overflow, and a line that
    // ends below zero counts as 0.
    end = std::max(end, static_cast<std::size_t>(std::max<std::int64_t>(0, std::int64_t{line.offset} + line.size)));
  }
  // Lines may reach past the image, so the copy is cut to what the image holds. From here on
  // image_ and waiting_ have the same length, and bytes_text uses one bounds check for both.
  end = std::min(end, image.size());
  image_.assign(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(end));
  waiting_.assign(end, false);
  for (const ObservedField& field : waiting) {
    for (std::int64_t at = field.offset; at < std::int64_t{field.offset} + field.width; ++at) {
      // A field that lies partly outside the kept bytes still marks the part inside. With 6 bytes
      // kept, a field at offset 5 of width 2 marks byte 5 alone.
      if (at >= 0 && static_cast<std::size_t>(at) < end) waiting_[static_cast<std::size_t>(at)] = true;
    }
  }
}

// A range that holds the column beats one that merely ends there. With facts at [0, 4) and [4, 7),
// column 4 gives the second, while column 7, just after the last character, still gives the second
// as touching. The pointer leads into the vector and is good until the next fact is appended to
// it.
template <typename Fact, typename PlaceOf>
const Fact* ProgramFacts::at(const std::vector<Fact>& facts, PlaceOf place_of_fact, std::uint16_t file,
                             std::uint32_t line, std::uint32_t column) const {
  const Fact* touching = nullptr;
  for (const Fact& fact : facts) {
    const Place& place = place_of_fact(fact);
    if (place.file != file || place.line != line || column < place.first || column > place.end) continue;
    if (column < place.end) return &fact;
    if (!touching) touching = &fact;
  }
  return touching;
}

// Definitions are collected before references, so the front name is a defined one when a
// definition lies here. Names are listed once each. Unlike at(), this keeps names that merely end
// at the column even if another holds it, so two adjoining names can both be returned.
std::vector<std::string> ProgramFacts::names_at(std::uint16_t file, std::uint32_t line, std::uint32_t column) const {
  std::vector<std::string> names;
  auto collect = [&](const std::vector<Name>& facts) {
    for (const Name& fact : facts) {
      const Place& place = fact.place;
      if (place.file != file || place.line != line || column < place.first || column > place.end) continue;
      if (std::find(names.begin(), names.end(), fact.name) == names.end()) names.push_back(fact.name);
    }
  };
  collect(definitions_);
  collect(references_);
  return names;
}

// A definition written in a file wins over one made by an expansion, even if the expansion came
// first. Failing that, the first expanded one is given, and null when there is none.
const ProgramFacts::Name* ProgramFacts::definition_of(std::string_view name) const {
  const Name* found = nullptr;
  for (const Name& fact : definitions_) {
    if (fact.name != name) continue;
    if (!fact.expanded) return &fact;
    if (!found) found = &fact;
  }
  return found;
}

// Macro names match without regard to case, while labels and other names are compared exactly. Of
// several definitions the first recorded one is given.
const ProgramFacts::Macro* ProgramFacts::macro_definition(std::string_view name) const {
  for (const Macro& macro : macro_definitions_) {
    if (same_regardless_of_case(macro.name, name)) return &macro;
  }
  return nullptr;
}

std::string ProgramFacts::bytes_text(std::int32_t offset, std::int32_t size) const {
  std::string text;
  static constexpr char digits[] = "0123456789ABCDEF";
  for (std::int32_t k = 0; k < size; ++k) {
    std::int64_t at = std::int64_t{offset} + k;
    // Stops at the first byte that was not kept, so a line reaching past the image shows fewer
    // bytes than its size, and a negative offset shows none.
    if (at < 0 || static_cast<std::size_t>(at) >= image_.size()) break;
    std::uint8_t byte = image_[static_cast<std::size_t>(at)];
    if (!text.empty()) text += ' ';
    if (waiting_[static_cast<std::size_t>(at)]) {
      text += "??";
      continue;
    }
    text += digits[byte >> 4];
    text += digits[byte & 0xF];
  }
  return text;
}

std::string ProgramFacts::entry_text(const Entry& entry) const {
  std::string where = entry.data_file.empty() ? "built in" : shown_name(entry.data_file) + ":" + std::to_string(entry.line);
  return code(entry.pattern) + " (" + where + ")";
}

std::string ProgramFacts::line_text(const Line& line) const {
  std::string text = code(value_text(line.address)) + ": ";
  text += line.size > 0 ? code(bytes_text(line.offset, line.size)) : "no bytes";
  if (line.entry >= 0) text += ", " + entry_text(entries_[static_cast<std::size_t>(line.entry)]);
  return text;
}

std::string ProgramFacts::name_hover(std::string_view name) const {
  const Name* defined = definition_of(name);
  if (!defined) return code(name) + ": not defined";
  std::string text = code(name) + " = " + code(value_text(defined->value));
  // The decimal value is left out for 0 to 9, where it adds nothing to the hex: 7 shows as $0007,
  // while 16 shows as $0010 (16).
  if (defined->value < 0 || defined->value > 9) text += " (" + std::to_string(defined->value) + ")";
  text += defined->constant ? ", EQU at " : ", label at ";
  text += shown_name(files_[defined->place.file]) + ":" + std::to_string(defined->place.line);
  return text;
}

// Tries the narrowest subject first: a name's definition, a reference, a macro call, an include,
// and last the whole line. Changing the order would let a line's bytes hide the name under the
// cursor, because the last step ignores the column.
std::optional<HoverFact> ProgramFacts::hover(std::string_view file_name, std::uint32_t line,
                                             std::uint32_t column) const {
  std::optional<std::uint16_t> file = file_number(file_name);
  if (!file) return std::nullopt;
  auto name_place = [](const Name& fact) -> const Place& { return fact.place; };
  auto macro_place = [](const Macro& fact) -> const Place& { return fact.place; };
  const Name* name = at(definitions_, name_place, *file, line, column);
  if (!name) name = at(references_, name_place, *file, line, column);
  if (name) return HoverFact{name_hover(name->name), shown(name->place)};
  if (const Macro* call = at(calls_, macro_place, *file, line, column)) {
    std::string text = "macro " + code(call->name);
    if (const Macro* defined = macro_definition(call->name)) {
      text += ", defined at " + shown_name(files_[defined->place.file]) + ":" + std::to_string(defined->place.line);
    }
    // Both bounds are needed: the call's own end for short expansions and the limit for long ones.
    // An expansion of 11 lines shows 8 and then "and 3 more lines"; an empty one shows the heading
    // alone.
    for (std::size_t k = call->first_line; k < call->end_line && k < call->first_line + most_shown_lines; ++k) {
      text += "\n\n" + line_text(lines_[k]);
    }
    if (call->end_line - call->first_line > most_shown_lines) {
      text += "\n\nand " + std::to_string(call->end_line - call->first_line - most_shown_lines) + " more lines";
    }
    return HoverFact{text, shown(call->place)};
  }
  auto include_place = [](const Include& fact) -> const Place& { return fact.place; };
  if (const Include* include = at(includes_, include_place, *file, line, column)) {
    return HoverFact{"INCLUDE " + code(shown_name(include->path)), shown(include->place)};
  }
  // The line's placements: one, or one for each expansion of a body line.
  std::string text;
  std::size_t count = 0;
  const Line* first = nullptr;
  for (const Line& fact : lines_) {
    if (fact.statement.file != *file || fact.statement.line != line) continue;
    if (!first) first = &fact;
    // Counting goes on after the text is full, because the remainder is reported below.
    if (++count <= most_shown_lines) text += (text.empty() ? "" : "\n\n") + line_text(fact);
  }
  if (!first) return std::nullopt;
  if (count > most_shown_lines) text += "\n\nand " + std::to_string(count - most_shown_lines) + " more";
  return HoverFact{text, shown(first->statement)};
}

// Falls through from names to macros, includes and mnemonics. A name without a definition does not
// end the search, but a macro without one does.
std::optional<FactPlace> ProgramFacts::definition(std::string_view file_name, std::uint32_t line,
                                                  std::uint32_t column) const {
  std::optional<std::uint16_t> file = file_number(file_name);
  if (!file) return std::nullopt;
  for (const std::string& name : names_at(*file, line, column)) {
    // Where expansions give one place several names, the first that has a definition decides.
    if (const Name* defined = definition_of(name)) return shown(defined->place);
  }
  auto macro_place = [](const Macro& fact) -> const Place& { return fact.place; };
  const Macro* macro = at(calls_, macro_place, *file, line, column);
  if (!macro) macro = at(macro_definitions_, macro_place, *file, line, column);
  if (macro) {
    if (const Macro* defined = macro_definition(macro->name)) return shown(defined->place);
    return std::nullopt;
  }
  auto include_place = [](const Include& fact) -> const Place& { return fact.place; };
  if (const Include* include = at(includes_, include_place, *file, line, column)) {
    return FactPlace{include->path, 1, 0, 0};
  }
  auto mnemonic_place = [](const Line& fact) -> const Place& { return fact.mnemonic; };
  const Line* placed = at(lines_, mnemonic_place, *file, line, column);
  // Built-in entries have no data file to open, so they give no answer, like a line that matched
  // no entry.
  if (!placed || placed->entry < 0) return std::nullopt;
  const Entry& entry = entries_[static_cast<std::size_t>(placed->entry)];
  if (entry.data_file.empty()) return std::nullopt;
  return FactPlace{entry.data_file, entry.line, 0, 0};
}

std::vector<FactPlace> ProgramFacts::references(std::string_view file_name, std::uint32_t line,
                                                std::uint32_t column, bool with_definition) const {
  std::vector<FactPlace> places;
  std::optional<std::uint16_t> file = file_number(file_name);
  if (!file) return places;
  std::vector<std::string> names = names_at(*file, line, column);
  if (!names.empty()) {
    // A place in a macro body can stand for a different label in each expansion, so references to
    // all of these names are gathered, not just to the first.
    auto named = [&](const Name& fact) { return std::find(names.begin(), names.end(), fact.name) != names.end(); };
    for (const Name& fact : references_) {
      if (named(fact)) places.push_back(shown(fact.place));
    }
    for (const Name& fact : definitions_) {
      if (with_definition && named(fact)) places.push_back(shown(fact.place));
    }
  } else {
    auto macro_place = [](const Macro& fact) -> const Place& { return fact.place; };
    const Macro* macro = at(calls_, macro_place, *file, line, column);
    // The question may be asked on a call or on the definition itself; both lead to the same
    // search by name.
    if (!macro) macro = at(macro_definitions_, macro_place, *file, line, column);
    if (!macro) return places;
    for (const Macro& call : calls_) {
      if (same_regardless_of_case(call.name, macro->name)) places.push_back(shown(call.place));
    }
    for (const Macro& defined : macro_definitions_) {
      if (with_definition && same_regardless_of_case(defined.name, macro->name)) places.push_back(shown(defined.place));
    }
  }
  // Besides ordering the answer, this folds the references that several expansions made from one
  // written place into one.
  sort_places(places);
  return places;
}

// Checks whether a rename may start here, and which text it would cover. rename() relies on
// success meaning that the file is known, that exactly one name lies at the place and that it has
// a definition.
std::optional<FactPlace> ProgramFacts::rename_place(std::string_view file_name, std::uint32_t line,
                                                    std::uint32_t column, std::string* error) const {
  auto refuse = [&](std::string why) -> std::optional<FactPlace> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  std::optional<std::uint16_t> file = file_number(file_name);
  std::vector<std::string> names = file ? names_at(*file, line, column) : std::vector<std::string>{};
  if (names.empty()) return refuse("There is no label or name here");
  const Name* defined = definition_of(names.front());
  // One piece of written text that yields several names cannot be given one new name. This test
  // precedes the undefined one, so such places get the more specific message.
  if (names.size() > 1 || (defined && defined->expanded)) {
    return refuse("A label that an expansion makes is renamed in the macro's body");
  }
  if (!defined) return refuse(code(names.front()) + " is not defined");
  auto name_place = [](const Name& fact) -> const Place& { return fact.place; };
  // One of the two searches must succeed, because names_at found a name using the same columns, so
  // the pointer is not null below.
  const Name* here = at(definitions_, name_place, *file, line, column);
  if (!here) here = at(references_, name_place, *file, line, column);
  return shown(here->place);
}

RenameFact ProgramFacts::rename(std::string_view file_name, std::uint32_t line, std::uint32_t column,
                                std::string_view new_name) const {
  RenameFact result;
  // After this check the optional, the front name and the definition pointer below can be used
  // without further tests.
  if (!rename_place(file_name, line, column, &result.error)) return result;
  std::optional<std::uint16_t> file = file_number(file_name);
  const std::string old_name = names_at(*file, line, column).front();
  const Name& defined = *definition_of(old_name);
  std::string_view scope = defined.scope;
  // A local label may be given as "@.NAME" or in full; a global label's
  // new name is one that a global label may have.
  std::string new_full;
  std::string new_local;
  // The longest name allowed, counting the leading "@". The local check adds 2 for "@.", so
  // outside the extended dialect a local part may have 22 characters and a global one 23 after its
  // "@".
  std::size_t most = extended_ ? 64 : 24;
  if (!scope.empty()) {
    std::string in_scope = std::string(scope) + ".";
    if (new_name.starts_with("@.")) {
      new_local = new_name.substr(2);
    } else if (new_name.starts_with(in_scope)) {
      new_local = new_name.substr(in_scope.size());
    }
    // If neither prefix matched, new_local is still empty and is_name_rest refuses it, so a name
    // in another scope ends up here as well.
    if (!is_name_rest(new_local, extended_) || new_local.find('.') != std::string::npos || new_local.size() + 2 > most) {
      result.error = code(new_name) + " is no local label of " + code(scope) + ": write @.NAME";
      return result;
    }
    new_full = in_scope + new_local;
  } else {
    bool fits = new_name.size() <= most && new_name.starts_with('@') && !new_name.starts_with("@.") &&
                is_name_rest(new_name.substr(1), extended_);
    if (!fits) {
      result.error = code(new_name) + " is no label name: write @ and up to " + std::to_string(most - 1) +
                     " label characters";
      return result;
    }
    new_full = new_name;
  }
  // Giving a name its own name is no error: the result has neither edits nor message. Testing this
  // first keeps the next check from reporting the name as a clash with itself.
  if (new_full == old_name) return result;
  if (definition_of(new_full)) {
    result.error = code(new_full) + " is defined already";
    return result;
  }
  // Starts of the places already edited. A body line expanded several times reports the same text
  // again, and a second edit there would overlap the first.
  std::set<std::tuple<std::uint16_t, std::uint32_t, std::uint32_t>> done;
  auto edit = [&](const Name& fact) {
    std::string text;
    if (fact.name == old_name) {
      // The edit keeps the spelling of the place: a short form stays short and a full one stays
      // full.
      text = fact.local_form ? "@." + new_local : new_full;
    } else if (scope.empty() && !fact.local_form && fact.name.starts_with(old_name + ".")) {
      // A local label of the renamed one, written in full.
      text = new_full + fact.name.substr(old_name.size());
    } else {
      return;
    }
    if (!done.emplace(fact.place.file, fact.place.line, fact.place.first).second) return;
    result.edits.push_back(RenameFact::Edit{shown(fact.place), text});
  };
  for (const Name& fact : definitions_) edit(fact);
  for (const Name& fact : references_) edit(fact);
  std::sort(result.edits.begin(), result.edits.end(),
            [](const RenameFact::Edit& x, const RenameFact::Edit& y) { return sorted_before(x.place, y.place); });
  return result;
}

std::vector<SymbolFact> ProgramFacts::symbols(std::string_view file_name) const {
  std::vector<SymbolFact> symbols;
  std::optional<std::uint16_t> file = file_number(file_name);
  if (!file) return symbols;
  for (const Name& fact : definitions_) {
    if (fact.place.file != *file || fact.expanded) continue;
    SymbolFact symbol{fact.name, fact.constant ? SymbolFact::Kind::constant : SymbolFact::Kind::label,
                      shown(fact.place), fact.value, {}};
    // Searching from the back finds the latest symbol with the scope's name. If the global label
    // is not in this file's list, the local label is put at the top level instead of being lost.
    auto scope = std::find_if(symbols.rbegin(), symbols.rend(),
                              [&](const SymbolFact& s) { return !fact.scope.empty() && s.name == fact.scope; });
    if (scope != symbols.rend()) {
      scope->children.push_back(std::move(symbol));
    } else {
      symbols.push_back(std::move(symbol));
    }
  }
  for (const Macro& macro : macro_definitions_) {
    if (macro.place.file == *file && !macro.expanded) {
      symbols.push_back(SymbolFact{macro.name, SymbolFact::Kind::macro, shown(macro.place), 0, {}});
    }
  }
  // Macros were appended after all names, so the sort puts them among the labels by place. It
  // orders the top level; children stay in the order they were defined.
  std::stable_sort(symbols.begin(), symbols.end(),
                   [](const SymbolFact& x, const SymbolFact& y) { return sorted_before(x.place, y.place); });
  return symbols;
}

std::vector<CompletionFact> ProgramFacts::completion(std::string_view file_name, std::uint32_t line) const {
  std::vector<CompletionFact> items;
  std::set<std::string> forms;
  std::set<std::string> mnemonics;
  // The first entry of a pattern in search order is the one that matches;
  // the built-in directives are words of the dialect.
  for (const Entry& entry : entries_) {
    // The insertion doubles as the duplicate test, so a later entry with the same pattern, which
    // would not be matched, is not offered.
    if (entry.data_file.empty() || !forms.insert(entry.pattern).second) continue;
    std::string detail = std::to_string(entry.bytes) + (entry.bytes == 1 ? " byte" : " bytes");
    detail += ", " + shown_name(entry.data_file) + ":" + std::to_string(entry.line);
    items.push_back(CompletionFact{entry.pattern, CompletionFact::Kind::form, detail});
  }
  // This needs its own pass, because forms must be complete first: a pattern without operands
  // equals its mnemonic and would otherwise be offered twice. Without a space, find gives npos and
  // the whole pattern is the mnemonic.
  for (const Entry& entry : entries_) {
    std::string mnemonic = entry.pattern.substr(0, entry.pattern.find(' '));
    if (forms.contains(mnemonic) || !mnemonics.insert(mnemonic).second) continue;
    bool built_in = entry.data_file.empty();
    items.push_back(CompletionFact{mnemonic, built_in ? CompletionFact::Kind::directive : CompletionFact::Kind::mnemonic,
                                   built_in ? "directive" : "mnemonic"});
  }
  // The scope at the line: the last global label defined on it or before.
  std::optional<std::uint16_t> file = file_number(file_name);
  std::string scope;
  for (const Name& fact : definitions_) {
    // Constants, names with a "." and names from expansions open no scope. The last match in
    // recorded order stays, and with an unknown file the scope stays empty.
    if (file && fact.place.file == *file && fact.place.line <= line && !fact.expanded && !fact.constant &&
        fact.name.find('.') == std::string::npos) {
      scope = fact.name;
    }
  }
  std::set<std::string> names;
  for (const Name& fact : definitions_) {
    if (fact.expanded || !names.insert(fact.name).second) continue;
    std::string detail = (fact.constant ? "EQU " : "label ") + value_text(fact.value);
    if (fact.scope.empty()) {
      // Names without a scope are offered everywhere, local ones just inside their own scope and
      // in short form: within @MAIN, "@MAIN.LOOP" is offered as "@.LOOP", with the full name in
      // the detail.
      items.push_back(CompletionFact{fact.name, CompletionFact::Kind::name, detail});
    } else if (fact.scope == scope) {
      items.push_back(CompletionFact{"@." + fact.name.substr(scope.size() + 1), CompletionFact::Kind::name,
                                     fact.name + ", " + detail});
    }
  }
  for (const Macro& macro : macro_definitions_) {
    items.push_back(CompletionFact{macro.name, CompletionFact::Kind::macro, "macro"});
  }
  if (extended_) {
    for (std::string_view word : line_directives) {
      items.push_back(CompletionFact{std::string(word), CompletionFact::Kind::directive, "directive"});
    }
    for (std::string_view word : directive_names()) {
      items.push_back(CompletionFact{std::string(word), CompletionFact::Kind::directive, "directive"});
    }
  }
  return items;
}

}  // namespace tolvar
