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

enum class Reading { entry_start, comment, pattern, encoding };

class DataFileReader {
 public:
  explicit DataFileReader(InstructionTable& table) : table_(table) {}

  void take(char c) {
    switch (state_) {
      case Reading::entry_start:
        if (c == '*') {
          state_ = Reading::comment;
          return;
        }
        state_ = Reading::pattern;
        [[fallthrough]];
      case Reading::pattern:
        if (c == '|')
          state_ = Reading::encoding;
        else
          pattern_.push(c);
        return;
      case Reading::encoding:
        if (c == '\n')
          finish_entry();
        else
          encoding_.push(c);
        return;
      case Reading::comment:
        if (c == '\n') state_ = Reading::entry_start;
        return;
    }
  }

  void end_of_file() {
    if (state_ == Reading::pattern || state_ == Reading::encoding) finish_entry();
  }

 private:
  void finish_entry() {
    table_.add_table_entry(pattern_.trimmed(), encoding_.trimmed());
    pattern_.clear();
    encoding_.clear();
    state_ = Reading::entry_start;
  }

  InstructionTable& table_;
  Reading state_ = Reading::entry_start;
  FieldText pattern_{TableEntry::pattern_chars};
  FieldText encoding_{TableEntry::encoding_chars};
};

}  // namespace

void load_data_file(InstructionTable& table, Diagnostics& diag, DataFileOpener& opener, const std::string& name) {
  std::unique_ptr<ByteSource> file = opener.open(name);
  if (!file) {
    diag.locate_file(name);
    diag.fatal("Cannot locate data file");
  }
  if (table.table_is_empty()) table.add_builtin_directives();

  DataFileReader reader(table);
  std::vector<char> block(1 << 16);
  while (std::size_t got = file->read_some(block.data(), block.size())) {
    for (std::size_t i = 0; i < got; ++i) reader.take(block[i]);
  }
  reader.end_of_file();
}

}  // namespace tolvar
