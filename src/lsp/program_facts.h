// What the language server knows of a program: the facts one run of the
// assembler told its observer (lines with their bytes and entries, names
// defined and referred to, macros, includes, the tables' entries), kept
// as an index and asked by a place in a file. Places are 0-based byte
// columns of the lines as read, in the files as the run names them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/program_observer.h"

namespace tolvar {

// A stretch of a line: bytes [first, end) of line `line` (1-based).
struct FactPlace {
  std::string file;
  std::uint32_t line = 0;
  std::uint32_t first = 0;
  std::uint32_t end = 0;
  bool operator==(const FactPlace&) const = default;
};

struct HoverFact {
  std::string text;  // Markdown
  FactPlace place;   // what it is about
};

struct RenameFact {
  std::string error;  // why the rename is refused; empty when it is not
  struct Edit {
    FactPlace place;
    std::string text;
  };
  std::vector<Edit> edits;
};

struct SymbolFact {
  enum class Kind { label, constant, macro };
  std::string name;
  Kind kind = Kind::label;
  FactPlace place;
  std::int32_t value = 0;
  std::vector<SymbolFact> children;  // a global label's local labels
};

struct CompletionFact {
  enum class Kind { mnemonic, form, name, macro, directive };
  std::string label;
  Kind kind = Kind::name;
  std::string detail;
};

class ProgramFacts : public ProgramObserver {
 public:
  // Answers name the files under `folder` (ending in "/") by the rest of
  // their path.
  void show_relative_to(std::string folder) { folder_ = std::move(folder); }
  // A value as answers show it: "$0100", "$12345", "-5".
  static std::string value_text(std::int32_t value);

  void dialect(bool extended) override { extended_ = extended; }
  void table_entry(const ObservedEntry& entry) override;
  void line_assembled(const ObservedLine& line) override;
  void name_defined(const ObservedName& name) override;
  void name_referred(const ObservedName& name) override;
  void macro_defined(const ObservedMacro& macro) override;
  void macro_called(const ObservedMacro& macro) override;
  void file_included(const ObservedInclude& include) override;
  void run_ended(std::span<const std::uint8_t> image, std::span<const ObservedField> waiting) override;

  // The bytes, address and entry of the line at the place, or what a name,
  // a macro or an included file at the place is.
  std::optional<HoverFact> hover(std::string_view file, std::uint32_t line, std::uint32_t column) const;
  // Where the name, macro or included file at the place is defined; on a
  // mnemonic, the data-file line of the entry the line matched.
  std::optional<FactPlace> definition(std::string_view file, std::uint32_t line, std::uint32_t column) const;
  // Every place the name (or macro) at the place is referred to, and with
  // `with_definition` where it is defined.
  std::vector<FactPlace> references(std::string_view file, std::uint32_t line, std::uint32_t column,
                                    bool with_definition) const;
  // The name at the place that a rename would change, or why none would.
  std::optional<FactPlace> rename_place(std::string_view file, std::uint32_t line, std::uint32_t column,
                                        std::string* error = nullptr) const;
  // The edits that give the name at the place `new_name`, or the reason
  // they are refused.
  RenameFact rename(std::string_view file, std::uint32_t line, std::uint32_t column, std::string_view new_name) const;
  // The labels, names and macros defined in the file, local labels beneath
  // their global label.
  std::vector<SymbolFact> symbols(std::string_view file) const;
  // What may be written at a line of the file: the tables' mnemonics and
  // forms, the names in scope there, macros and the dialect's directives.
  std::vector<CompletionFact> completion(std::string_view file, std::uint32_t line) const;

 private:
  struct Place {
    std::uint16_t file = 0;
    std::uint32_t line = 0;
    std::uint32_t first = 0;
    std::uint32_t end = 0;
  };
  struct Entry {
    std::string pattern;
    std::uint32_t bytes = 0;
    std::string data_file;
    std::uint32_t line = 0;
  };
  struct Line {
    Place statement;
    Place mnemonic;
    std::int32_t address = 0;
    std::int32_t offset = 0;
    std::int32_t size = 0;
    std::int32_t entry = -1;  // into entries_
    bool expanded = false;
  };
  struct Name {
    Place place;
    std::string name;
    std::string scope;
    std::int32_t value = 0;
    bool constant = false;
    bool local_form = false;
    bool expanded = false;
  };
  struct Macro {
    Place place;
    std::string name;
    bool expanded = false;
    std::size_t first_line = 0;  // a call's: the expanded lines it made,
    std::size_t end_line = 0;    // [first_line, end_line) of lines_
  };
  struct Include {
    Place place;
    std::string path;
  };

  Place place_of(const ObservedRange& range);
  std::optional<std::uint16_t> file_number(std::string_view file) const;
  FactPlace shown(const Place& place) const;
  std::string entry_text(const Entry& entry) const;
  std::int32_t entry_of(const ObservedEntry& entry);
  std::string bytes_text(std::int32_t offset, std::int32_t size) const;
  std::string line_text(const Line& line) const;

  // The facts of a kind at a place of a file: the first whose range holds
  // the column, or ends at it.
  template <typename Fact, typename PlaceOf>
  const Fact* at(const std::vector<Fact>& facts, PlaceOf place_of_fact, std::uint16_t file, std::uint32_t line,
                 std::uint32_t column) const;
  // The names at the place: those of a definition or a reference there (a
  // macro's local label is a name for each expansion).
  std::vector<std::string> names_at(std::uint16_t file, std::uint32_t line, std::uint32_t column) const;
  const Name* definition_of(std::string_view name) const;
  const Macro* macro_definition(std::string_view name) const;
  std::string name_hover(std::string_view name) const;

  std::string shown_name(const std::string& file) const;

  bool extended_ = false;
  std::string folder_;
  std::vector<std::string> files_;
  std::size_t last_file_ = 0;  // of the place taken last
  std::vector<Entry> entries_;
  // The tables' entries by their pattern's text, which stays where it is
  // for the run.
  std::unordered_map<const char*, std::int32_t> entry_index_;
  std::vector<Line> lines_;
  std::vector<Name> definitions_;
  std::vector<Name> references_;
  std::vector<Macro> macro_definitions_;
  std::vector<Macro> calls_;
  std::vector<Include> includes_;
  std::vector<std::uint8_t> image_;
  std::vector<bool> waiting_;  // by byte of image_: a fix-up was to fill it
  std::optional<std::size_t> open_call_;  // into calls_: a call written in a file, while its lines come
};

}  // namespace tolvar
