#include "output/listing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <vector>

#include "output/hex_digits.h"
#include "source/assembly.h"
#include "source/pass.h"

namespace tolvar {
namespace {

constexpr std::size_t bytes_per_row = 8;
constexpr std::size_t bytes_column = 3 * bytes_per_row + 1;  // the bytes and two spaces

// The columns of a row before its source text, written into a buffer of
// their own and appended to the listing at once: a row is a few dozen
// short pieces, and each append to the listing would cost more than the
// characters it writes. The columns take at most 10 + 2 + 8 + 2 + 4 + 2
// + 25 characters, the source text of a line at most 79; a piece that
// would overflow the buffer is cut (end_row appends a longer text itself).
class RowColumns {
 public:
  void spaces(std::size_t count) {
    count = std::min(count, room());
    std::memset(chars_.data() + size_, ' ', count);
    size_ += count;
  }
  void text(std::string_view piece) {
    std::size_t count = std::min(piece.size(), room());
    std::memcpy(chars_.data() + size_, piece.data(), count);
    size_ += count;
  }
  // `digits` upper-case hex digits of the low bits of `value`.
  void hex(std::uint64_t value, std::size_t digits) {
    digits = std::min({digits, room(), std::size_t{16}});
    // Two digits at a time from the right, then an odd one.
    std::size_t k = digits;
    for (; k >= 2; k -= 2, value >>= 8) {
      chars_[size_ + k - 2] = hex_pairs[value & 0xFF][0];
      chars_[size_ + k - 1] = hex_pairs[value & 0xFF][1];
    }
    if (k == 1) chars_[size_] = hex_pairs[value & 0xF][1];
    size_ += digits;
  }
  // "$0100" for 0..$FFFF, "$00012345" above, "-$0010" below 0, as dollar_hex.
  void dollar(std::int64_t value) {
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    text(value < 0 ? "-$" : "$");
    hex(magnitude, magnitude <= 0xFFFF ? 4 : 8);
  }
  // Writers at a fixed place inside the row written so far, which leave
  // its size as it is; a piece that would pass the end is cut.
  void put_text(std::size_t at, std::string_view piece) {
    if (at >= size_) return;
    std::memcpy(chars_.data() + at, piece.data(), std::min(piece.size(), size_ - at));
  }
  void put_right(std::size_t at, std::string_view piece, std::size_t width) {
    if (piece.size() < width) at += width - piece.size();
    put_text(at, piece);
  }
  void put_hex(std::size_t at, std::uint64_t value, std::size_t digits) {
    if (at > size_ || digits > size_ - at) return;
    std::size_t end = size_;
    size_ = at;
    hex(value, digits);
    size_ = end;
  }
  // A byte's two digits at `at`.
  void put_byte(std::size_t at, std::uint8_t value) {
    if (at > size_ || size_ - at < 2) return;
    chars_[at] = hex_pairs[value][0];
    chars_[at + 1] = hex_pairs[value][1];
  }
  // Cuts the row to `size` characters.
  void cut(std::size_t size) { size_ = std::min(size, size_); }
  // Takes the spaces off the end.
  void trim() {
    while (size_ > 0 && chars_[size_ - 1] == ' ') --size_;
  }
  std::size_t size() const { return size_; }
  std::size_t room() const { return chars_.size() - size_; }
  std::string_view view() const { return std::string_view(chars_.data(), size_); }

 private:
  std::array<char, 192> chars_;  // the columns and a source line of 79 characters
  std::size_t size_ = 0;
};

class ListingWriter {
 public:
  ListingWriter(const Assembly& a, std::vector<bool> unresolved) : a_(a), cursor_(a.sources), unresolved_(std::move(unresolved)) {
    measure();
  }

  void heading() {
    // Room for every row at once: the source text and about 40 characters
    // of columns a line, and the label sections.
    std::size_t text = 0;
    for (std::size_t file = 0; file < a_.sources.file_count(); ++file) {
      text += a_.sources.file_text(static_cast<std::uint16_t>(file)).size();
    }
    // The two label sections: a name, its value ("-$00012345" at most) and
    // five more characters a row.
    std::size_t label_rows = 0;
    std::size_t name_width = 0;
    for (const Label& label : a_.labels.all_labels()) {
      ++label_rows;
      name_width = std::max(name_width, label.name.size());
    }
    out_.reserve(text + a_.records.lines.size() * (number_digits_ + address_digits_ + bytes_column + 12) +
                 2 * label_rows * (name_width + 15) + 64);
    out_ += "tolvar listing of ";
    out_ += source_display_name(a_.settings);
    out_ += "\n\n";
    pad_to(out_, "line", number_digits_, true);
    out_ += "  ";
    pad_to(out_, "addr", address_digits_, false);
    out_ += "  ";
    pad_to(out_, "offs", 4, false);
    out_ += "  ";
    pad_to(out_, "bytes", bytes_column, false);
    out_ += "source\n";
  }

  // The records of the lines before line `before` of `file` (all of them
  // when 0). An included file's lines follow a row that names it, and the
  // lines after it a row that names the including file again.
  void lines(std::uint32_t before, std::uint16_t file = 0) {
    const std::vector<LineRecord>& records = a_.records.lines;
    std::uint16_t shown_file = records.empty() ? 0 : records.front().file;
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (before != 0 && records[i].file == file && records[i].line >= before) break;
      bool file_ends = i + 1 == records.size() || records[i + 1].file != records[i].file;
      if (file_ends && past_the_end(records[i])) continue;
      if (records[i].file != shown_file) {
        shown_file = records[i].file;
        out_ += "file " + a_.sources.file_name(shown_file) + "\n";
      }
      line(records[i]);
    }
  }

  void symbols() {
    std::vector<const Label*> labels;
    for (const Label& label : a_.labels.all_labels()) labels.push_back(&label);
    if (labels.empty()) return;
    std::stable_sort(labels.begin(), labels.end(), [](const Label* x, const Label* y) { return x->name < y->name; });
    symbol_section("labels by name", labels);
    std::stable_sort(labels.begin(), labels.end(), [](const Label* x, const Label* y) {
      return output_address(x->value) < output_address(y->value);
    });
    symbol_section("labels by value", labels);
  }

  std::string& text() { return out_; }

 private:
  static void pad_to(std::string& out, std::string_view text, std::size_t width, bool right) {
    if (right && text.size() < width) out.append(width - text.size(), ' ');
    out += text;
    if (!right && text.size() < width) out.append(width - text.size(), ' ');
  }

  // The empty line the pass reads after a final line feed, which is no
  // line of the file.
  bool past_the_end(const LineRecord& record) const {
    std::string_view text = a_.sources.file_text(record.file);
    return record.kind == LineKind::blank && (text.empty() || text.back() == '\n');
  }

  std::int64_t address_of(const LineRecord& record, std::int64_t offset) const {
    return output_address(std::int64_t{record.origin} + offset);
  }

  // The widths: line numbers as wide as the largest, addresses of 4 hex
  // digits unless one needs 8.
  void measure() {
    std::uint32_t last_line = 1;
    std::int64_t low = 0;
    std::int64_t high = 0;
    for (const LineRecord& record : a_.records.lines) {
      last_line = std::max(last_line, record.line);
      low = std::min({low, address_of(record, record.start), address_of(record, record.end)});
      high = std::max({high, address_of(record, record.start), address_of(record, record.end)});
    }
    number_digits_ = std::max<std::size_t>(4, std::to_string(last_line).size());
    address_digits_ = static_cast<std::size_t>(address_digits(low, high));
  }

  // The width of the columns before the bytes.
  std::size_t bytes_start() const { return number_digits_ + 2 + address_digits_ + 2 + 4 + 2; }

  // A row's columns up to its source text: a blank row as wide as the
  // columns, with the number, the address and the offset put in their
  // places (a row of no place shows neither).
  void row_start(RowColumns& row, std::string_view number, bool placed, std::int64_t address, std::int64_t offset) const {
    row.spaces(bytes_start() + bytes_column);
    row.put_right(0, number, number_digits_);
    if (placed) {
      row.put_hex(number_digits_ + 2, static_cast<std::uint64_t>(address), address_digits_);
      row.put_hex(number_digits_ + 2 + address_digits_ + 2, static_cast<std::uint64_t>(offset), 4);
    }
  }

  // What a directive did, in the bytes column.
  std::string effect(const LineRecord& record) const {
    switch (record.kind) {
      case LineKind::org:
        return "origin " + dollar_hex(output_address(record.new_origin));
      case LineKind::pad:
        return "pad " + std::to_string(std::int64_t{record.end} - record.start) + " bytes";
      case LineKind::build:
        return "position " + dollar_hex(record.end);
      default:
        return {};
    }
  }

  // Puts the bytes from..to (at most a row's) into the bytes column;
  // returns the characters they take.
  std::size_t put_bytes(RowColumns& row, std::int32_t from, std::int32_t to) const {
    std::size_t at = bytes_start();
    for (std::int32_t offset = from; offset < to; ++offset, at += 3) {
      std::size_t index = static_cast<std::size_t>(offset);
      if (index < unresolved_.size() && unresolved_[index]) {
        row.put_text(at, "??");
      } else {
        row.put_byte(at, a_.image.at(offset));
      }
    }
    return at - bytes_start();
  }

  void line(const LineRecord& record) {
    std::string_view source = cursor_.line_text(record.file, record.line);
    bool placed = record.kind != LineKind::blank;
    bool bytes = record.kind == LineKind::code || record.kind == LineKind::pad_nop;
    std::int32_t end = bytes ? std::max(record.start, record.end) : record.start;
    std::int32_t row_end = std::min<std::int32_t>(end, record.start + static_cast<std::int32_t>(bytes_per_row));
    char digits[16];
    std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, record.line);
    RowColumns row;
    row_start(row, std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)), placed,
              address_of(record, record.start), record.start);
    // The row holds blank columns up to the source text; what the bytes
    // column shows is put into it, and a longer effect pushes the source
    // text one space behind it.
    std::size_t column = bytes_start();
    std::size_t used = 0;
    if (bytes) {
      used = put_bytes(row, record.start, row_end);
    } else {
      std::string shown = effect(record);
      used = shown.size();
      row.cut(column);
      row.text(shown);
      if (used < bytes_column) row.spaces(bytes_column - used);
    }
    if (source.empty()) {
      row.cut(column + used);
    } else if (used >= bytes_column) {
      row.cut(column + used);
      row.spaces(1);
    }
    end_row(row, source);
    for (std::int32_t from = row_end; from < end; from += static_cast<std::int32_t>(bytes_per_row)) {
      RowColumns more;
      row_start(more, "", true, address_of(record, from), from);
      std::size_t taken = put_bytes(more, from, std::min<std::int32_t>(end, from + static_cast<std::int32_t>(bytes_per_row)));
      more.cut(column + taken);
      end_row(more, "");
    }
  }

  // Appends the row, its source text and a line feed, without trailing
  // spaces: through the row's buffer when the text fits there.
  void end_row(RowColumns& row, std::string_view source) {
    if (source.size() + 1 <= row.room()) {
      row.text(source);
      row.trim();
      row.text("\n");
      out_ += row.view();
      return;
    }
    std::size_t mark = out_.size();
    out_ += row.view();
    out_ += source;
    trim_row(mark);
  }

  // Ends a row without trailing spaces.
  void trim_row(std::size_t mark) {
    std::size_t keep = out_.find_last_not_of(' ');
    out_.resize(keep == std::string::npos || keep < mark ? mark : keep + 1);
    out_ += '\n';
  }

  void symbol_section(std::string_view title, const std::vector<const Label*>& labels) {
    std::size_t width = 0;
    for (const Label* label : labels) width = std::max(width, label->name.size());
    out_ += '\n';
    out_ += title;
    out_ += ":\n";
    for (const Label* label : labels) {
      RowColumns row;
      row.spaces(2);
      row.text(label->name);
      row.spaces(width - label->name.size() + 2);
      row.dollar(output_address(label->value));
      row.text("\n");
      out_ += row.view();
    }
  }

  const Assembly& a_;
  LineCursor cursor_;
  std::vector<bool> unresolved_;
  std::string out_;
  std::size_t number_digits_ = 4;
  std::size_t address_digits_ = 4;
};

// The image offsets that fix-ups fill: in a failed run they hold no value
// yet.
std::vector<bool> fixup_fields(const Assembly& a) {
  std::vector<bool> fields(static_cast<std::size_t>(CodeImage::capacity), false);
  for (const Fixup& fixup : a.fixups.records()) {
    int width = fixup.kind == FIXUP_WORD || fixup.kind == FIXUP_REL_WORD ? 2 : 1;
    for (int k = 0; k < width; ++k) {
      std::int64_t offset = std::int64_t{fixup.position} + k;
      if (offset >= 0 && offset < CodeImage::capacity) fields[static_cast<std::size_t>(offset)] = true;
    }
  }
  return fields;
}

}  // namespace

std::string listing_text(const Assembly& a) {
  ListingWriter writer(a, {});
  writer.heading();
  writer.lines(0);
  writer.symbols();
  return std::move(writer.text());
}

std::string failed_listing_text(const Assembly& a, std::string_view message) {
  // An output file that could not be written fails a run whose lines are
  // all complete; any other error stops at its line, before the fix-ups
  // are all filled.
  bool complete = a.diag.points_at_file();
  ListingWriter writer(a, complete ? std::vector<bool>() : fixup_fields(a));
  writer.heading();
  std::uint32_t failing = a.sources.current().line;
  writer.lines(complete ? 0 : std::max<std::uint32_t>(failing, 1), a.sources.current().file);
  std::string& out = writer.text();
  out += '\n';
  out += a.diag.gnu_report(message);
  out += "\nThe run failed: no image and no symbol file were written.\n";
  return std::move(out);
}

}  // namespace tolvar
