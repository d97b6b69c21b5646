#include "table/data_file.h"

#include <algorithm>
#include <vector>

#include "base/diagnostics.h"
#include "table/instruction_table.h"
#include "base/streams.h"

namespace tolvar {
namespace {

// Collects one field of unbounded length in bounded memory: only the first
// `width` characters are kept, with the length up to the last non-space,
// which is all that trimming and cutting need.
class FieldText {
 public:
  explicit FieldText(std::size_t width) : width_(width) {}

  void push(char c) {
    if (ended_) return;
    if (c == '\0') {
      ended_ = true;
      return;
    }
    ++length_;
    if (kept_.size() < width_) kept_.push_back(c);
    if (c != ' ') trimmed_length_ = length_;
  }

  // Trailing spaces removed, before the cut.
  std::size_t full_length() const { return trimmed_length_; }
  bool ended_by_nul() const { return ended_; }

  std::string_view trimmed() const {
    return std::string_view(kept_).substr(0, std::min(trimmed_length_, kept_.size()));
  }

  void clear() {
    kept_.clear();
    length_ = trimmed_length_ = 0;
    ended_ = false;
  }

 private:
  std::size_t width_;
  std::string kept_;
  std::size_t length_ = 0;
  std::size_t trimmed_length_ = 0;
  bool ended_ = false;
};

constexpr std::size_t flow_mark_chars = 32;

enum class Reading { entry_start, comment, pattern, encoding, flow_mark };

class DataFileReader {
 public:
  // Without a table, the entries are only measured for their layouts.
  DataFileReader(InstructionTable* table, EntryOrigin origin, std::vector<EntryLayout>* layouts, Diagnostics& diag,
                 const std::string& name)
      : table_(table), origin_(origin), layouts_(layouts), diag_(diag), name_(name) {}

  void take(char c) {
    last_line_ = line_;
    switch (state_) {
      case Reading::entry_start:
        origin_.line = line_;
        if (c == '*') {
          state_ = Reading::comment;
          return;
        }
        state_ = Reading::pattern;
        [[fallthrough]];
      case Reading::pattern:
        if (c == '|') {
          bar_line_ = line_;
          state_ = Reading::encoding;
          return;
        }
        if (c == '\n') ++line_;
        pattern_.push(c);
        return;
      case Reading::encoding:
      case Reading::flow_mark:
        if (c == '\n') {
          ++line_;
          finish_entry();
        } else if (state_ == Reading::flow_mark) {
          flow_text_.push(c);
        } else if (c == '|' && origin_.extended) {
          state_ = Reading::flow_mark;  // in an extended file a second "|" starts the entry's flow mark
        } else {
          encoding_.push(c);
        }
        return;
      case Reading::comment:
        if (c == '\n') {
          ++line_;
          state_ = Reading::entry_start;
        }
        return;
    }
  }

  void end_of_file() {
    if (state_ == Reading::pattern || state_ == Reading::encoding || state_ == Reading::flow_mark) finish_entry();
  }

  void set_extended(bool extended) { origin_.extended = extended; }

 private:

  // The word after the second "|", spaces and a carriage return around it
  // left out; none is no mark.
  FlowMark flow_mark() {
    std::string_view word = flow_text_.trimmed();
    while (word.starts_with(' ')) word.remove_prefix(1);
    while (word.ends_with(' ') || word.ends_with('\r')) word.remove_suffix(1);
    if (word.empty()) return FlowMark::none;
    std::optional<FlowMark> mark = flow_mark_named(word);
    if (!mark) {
      diag_.locate_file(name_);
      diag_.fatal("Unknown flow mark " + std::string(word) + " on line " + std::to_string(last_line_) + " of " + name_ +
                  " (jump, branch, call, return or indirect)");
    }
    return *mark;
  }

  void finish_entry() {
    FlowMark flow = flow_mark();
    if (table_) table_->add_table_entry(pattern_.trimmed(), encoding_.trimmed(), origin_, flow);
    if (layouts_) record_layout();
    pattern_.clear();
    encoding_.clear();
    flow_text_.clear();
    state_ = Reading::entry_start;
  }

  void record_layout() {
    checked_alloc([&] {
      layouts_->push_back(EntryLayout{origin_.line, state_ != Reading::pattern ? bar_line_ : 0, last_line_,
                                      pattern_.full_length(), encoding_.full_length(), pattern_.ended_by_nul(),
                                      encoding_.ended_by_nul()});
    });
  }

  InstructionTable* table_;
  EntryOrigin origin_;
  std::vector<EntryLayout>* layouts_;
  std::uint32_t bar_line_ = 0;
  std::uint32_t last_line_ = 0;
  std::uint32_t line_ = 1;
  Reading state_ = Reading::entry_start;
  FieldText pattern_{TableEntry::pattern_chars};
  FieldText encoding_{TableEntry::encoding_chars};
  FieldText flow_text_{flow_mark_chars};
  Diagnostics& diag_;
  const std::string& name_;
};

}  // namespace

DataFileDeclaration read_declaration(Diagnostics& diag, std::string_view first_line, const std::string& file_name) {
  constexpr std::string_view mark = "*tolvar: extended";
  DataFileDeclaration declaration;
  if (!first_line.starts_with(mark)) return declaration;
  std::string_view words = first_line.substr(mark.size());
  if (!words.empty() && words[0] != ' ') return declaration;
  declaration.extended = true;
  while (!words.empty()) {
    while (words.starts_with(' ')) words.remove_prefix(1);
    std::string_view word = words.substr(0, words.find(' '));
    words.remove_prefix(word.size());
    if (word == "big-endian") {
      declaration.big_endian = true;
    } else if (!word.empty()) {
      diag.locate_file(file_name);
      diag.fatal("Unknown word in the extended declaration: " + std::string(word));
    }
  }
  return declaration;
}

namespace {

// Ends the run with "Cannot locate data file" when the file cannot be opened.
std::unique_ptr<ByteSource> open_data_file(Diagnostics& diag, DataFileOpener& opener, const std::string& name) {
  std::unique_ptr<ByteSource> file = opener.open(name);
  if (!file) {
    diag.locate_file(name);
    diag.fatal("Cannot locate data file");
  }
  return file;
}

// Reads the file through the reader, the declaration of its first line
// first.
DataFileDeclaration read_data_file(DataFileReader& reader, ByteSource& file, Diagnostics& diag,
                                   const std::string& name) {
  std::vector<char> block(1 << 16);
  // The first line, as far as a declaration reaches, until its line feed
  // has been read; the declaration applies from the entry after it.
  constexpr std::size_t first_line_chars = 64;
  std::string first_line;
  bool first_line_read = false;
  DataFileDeclaration declaration;
  while (std::size_t got = file.read_some(block.data(), block.size())) {
    std::string_view bytes(block.data(), got);
    if (!first_line_read) {
      std::size_t end = bytes.find('\n');
      first_line.append(bytes.substr(0, std::min(end, first_line_chars - std::min(first_line.size(), first_line_chars))));
      if (end != std::string_view::npos) {
        if (first_line.ends_with('\r')) first_line.pop_back();
        declaration = read_declaration(diag, first_line, name);
        reader.set_extended(declaration.extended);
        first_line_read = true;
      }
    }
    for (char c : bytes) reader.take(c);
  }
  reader.end_of_file();
  return declaration;
}

}  // namespace

DataFileDeclaration load_data_file(InstructionTable& table, Diagnostics& diag, DataFileOpener& opener,
                                   const std::string& name) {
  std::unique_ptr<ByteSource> file = open_data_file(diag, opener, name);
  if (table.table_is_empty()) table.add_builtin_directives();
  DataFileReader reader(&table, EntryOrigin{table.add_data_file(name), false, 0}, nullptr, diag, name);
  return read_data_file(reader, *file, diag, name);
}

std::vector<EntryLayout> read_entry_layouts(Diagnostics& diag, DataFileOpener& opener, const std::string& name) {
  std::unique_ptr<ByteSource> file = open_data_file(diag, opener, name);
  std::vector<EntryLayout> layouts;
  DataFileReader reader(nullptr, EntryOrigin{}, &layouts, diag, name);
  read_data_file(reader, *file, diag, name);
  return layouts;
}

}  // namespace tolvar
