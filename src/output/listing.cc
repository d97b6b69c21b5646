#include "output/listing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "base/shown_names.h"
#include "output/hex_digits.h"
#include "output/name_order.h"
#include "output/row_numbers.h"
#include "output/text_out.h"
#include "source/assembly.h"
#include "source/pass.h"

namespace tolvar {
namespace {

constexpr std::size_t bytes_per_row = 8;
constexpr std::size_t bytes_column = 3 * bytes_per_row + 1;  // the bytes and two spaces
constexpr std::size_t max_source = 1024;  // far more than a line that was read
constexpr std::size_t tab_stop = 8;

// The columns `text` takes: a UTF-8 character takes one.
std::size_t columns_of(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A row written in place in the output's buffer, at most `most`
// characters; its spaces at the end are cut when it ends.
class Row {
 public:
  Row(TextOut& out, std::size_t most) : out_(out), start_(out.room(most + 1)), at_(start_) {}
  ~Row() {
    while (at_ > start_ && at_[-1] == ' ') --at_;
    *at_++ = '\n';
    out_.advance(static_cast<std::size_t>(at_ - start_));
  }
  Row(const Row&) = delete;
  Row& operator=(const Row&) = delete;

  void put(std::string_view text) {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  void spaces(std::size_t count) {
    std::memset(at_, ' ', count);
    at_ += count;
  }
  // `text` right-aligned (or left-aligned) in `width` columns, where it
  // takes `columns`.
  void padded(std::string_view text, std::size_t width, bool right, std::size_t columns) {
    std::size_t pad = columns < width ? width - columns : 0;
    if (right) spaces(pad);
    put(text);
    if (!right) spaces(pad);
  }
  void padded(std::string_view text, std::size_t width, bool right) { padded(text, width, right, text.size()); }
  // `digits` (4 or 8) hex digits of `value`.
  void hex(std::uint64_t value, std::size_t digits) {
    put_hex_digits(at_, value, digits);
    at_ += digits;
  }
  // The source line, each tab made the spaces up to the next stop of 8
  // columns from the line's start, as an editor shows it (a UTF-8
  // character takes one column).
  void source(std::string_view text) {
    std::size_t column = 0;
    for (std::size_t tab = text.find('\t'); tab != std::string_view::npos; tab = text.find('\t')) {
      std::string_view before = text.substr(0, tab);
      put(before);
      column += columns_of(before);
      std::size_t pad = tab_stop - column % tab_stop;
      spaces(pad);
      column += pad;
      text.remove_prefix(tab + 1);
    }
    put(text);
  }
  std::size_t size() const { return static_cast<std::size_t>(at_ - start_); }

 private:
  TextOut& out_;
  char* start_;
  char* at_;
};

// The most characters a row of `source` takes beside `columns`: a tab
// takes at most 8.
std::size_t row_room(std::size_t columns, std::string_view source) { return columns + 1 + tab_stop * source.size(); }

class ListingWriter {
 public:
  // Spaces for a row's columns before the source text, and past them.
  using NumberedRow = std::array<char, 64>;

  // `unresolved`: the image offsets whose bytes wait for a value (a failed
  // run). `image_known`: the image's length is final, so that bytes a
  // BUILD back left out of it can be told.
  ListingWriter(const Assembly& a, TextOut& out, std::vector<bool> unresolved, bool image_known)
      : a_(a), out_(out), lines_(a.sources), unresolved_(std::move(unresolved)),
        image_end_(image_known ? a.image.length : CodeImage::capacity) {
    measure();
    numbered_.fill(' ');
  }

  void heading() {
    out_ += "tolvar listing of ";
    out_ += shown_name(source_display_name(a_.settings));
    out_ += "\n\n";
    Row row(out_, columns() + 6);
    row.padded("line", number_digits_, true);
    row.spaces(2);
    row.padded("addr", address_digits_, false);
    row.spaces(2);
    row.padded("offs", 4, false);
    row.spaces(2);
    row.padded("bytes", bytes_column, false);
    row.put("source");
  }

  // The records of the lines before line `before` of `file` (all of them
  // when 0). An included file's lines follow a row that names it, and the
  // lines after it a row that names the including file again.
  void lines(std::uint32_t before, std::uint16_t file = 0) {
    LineRecords::Reader records(a_.records);
    std::uint16_t shown_file = records.next_file();
    // Most lines simply follow the one before and fit one row: a listing
    // of a whole run writes those straight from the records.
    bool quick = before == 0 && unresolved_.empty();
    std::span<const LineMark> marks = a_.records.marks();
    std::size_t next_mark = 0;
    LineRecord record;
    while (records.next(record)) {
      const LineMark* mark = nullptr;
      if (next_mark < marks.size() && marks[next_mark].record + 1 == records.handed_out()) mark = &marks[next_mark++];
      // An expanded line is listed beneath its call, whichever file its
      // body came from.
      if (mark && mark->depth > 0) {
        marked_line(record, *mark);
        continue;
      }
      if (before != 0 && record.file == file && record.line >= before) break;
      bool file_ends = records.at_end() || records.next_file() != record.file;
      if (file_ends && past_the_end(record)) continue;
      if (record.file != shown_file) {
        shown_file = record.file;
        out_ += "file ";
        out_ += shown_name(a_.sources.file_name(shown_file));
        out_ += '\n';
      }
      if (mark) {
        marked_line(record, *mark);
      } else if (quick && record.kind == LineKind::code && in_image(record)) {
        one_row(record);
      } else {
        line(record);
      }
      if (quick) simple_rows(records);
    }
  }

  // The labels by name, then by value (and by name where values are
  // equal).
  void symbols() {
    const LabelList& all = a_.labels.all_labels();
    if (all.empty()) return;
    std::vector<std::string_view> names;
    names.reserve(all.size());
    name_width_ = 0;
    for (const Label& label : all) {
      names.push_back(label.name);
      name_width_ = std::max(name_width_, columns_of(label.name));
    }
    std::vector<std::uint32_t> order = sorted_by_name(names);
    symbol_section("labels by name", order);
    auto by_value = [&](std::uint32_t x, std::uint32_t y) {
      std::int64_t xv = output_address(all[x].value);
      std::int64_t yv = output_address(all[y].value);
      return xv != yv ? xv < yv : all[x].name < all[y].name;
    };
    std::sort(order.begin(), order.end(), by_value);
    symbol_section("labels by value", order);
  }

 private:
  // The empty line the pass reads after a final line feed, which is no
  // line of the file.
  bool past_the_end(const LineRecord& record) const {
    std::string_view text = a_.sources.file_text(record.file);
    if (record.kind != LineKind::blank || !(text.empty() || text.back() == '\n')) return false;
    // An expansion from another file may follow the file's lines before
    // its last.
    return a_.records.marks().empty() || record.line > static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  }

  std::int64_t address_of(const LineRecord& record, std::int64_t offset) const {
    return output_address(std::int64_t{record.origin} + offset);
  }

  // The widths: line numbers as wide as the largest, addresses of 4 hex
  // digits unless one needs 8.
  void measure() {
    const LineRecords& records = a_.records;
    number_digits_ = std::max<std::size_t>(4, std::to_string(records.last_line()).size());
    address_digits_ =
        static_cast<std::size_t>(written_address_digits(records.lowest_address(), records.highest_address()));
  }

  // The width of the columns before the source text.
  std::size_t columns() const { return number_digits_ + 2 + address_digits_ + 2 + 4 + 2 + bytes_column; }

  // A row's columns up to its bytes column: the number (none when 0),
  // then the address and the offset (both blank in a row of no place).
  void start_row(Row& row, std::uint32_t number, bool placed, std::int64_t address, std::int32_t offset) const {
    char digits[10];
    char* digits_end = number != 0 ? std::to_chars(digits, std::end(digits), number).ptr : digits;
    row.padded(std::string_view(digits, static_cast<std::size_t>(digits_end - digits)), number_digits_, true);
    row.spaces(2);
    if (placed) {
      row.hex(static_cast<std::uint64_t>(address), address_digits_);
      row.spaces(2);
      row.hex(static_cast<std::uint64_t>(offset), 4);
      row.spaces(2);
    } else {
      row.spaces(address_digits_ + 2 + 4 + 2);
    }
  }

  // The bytes from..to (at most a row's), each two characters and a space:
  // "??" for a byte that waits for a value, "--" for one the image does
  // not hold (a BUILD back ended it before the byte).
  void put_bytes(Row& row, std::int32_t from, std::int32_t to) const {
    for (std::int32_t offset = from; offset < to; ++offset) {
      auto index = static_cast<std::size_t>(offset);
      if (index < unresolved_.size() && unresolved_[index]) {
        row.put("?? ");
      } else if (offset >= image_end_) {
        row.put("-- ");
      } else {
        row.put(std::string_view(hex_pairs[a_.image.at(offset)].data(), 2));
        row.spaces(1);
      }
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

  // A line's row: its columns, what the bytes column shows, then the source
  // text. A directive's effect longer than the bytes column pushes the
  // source text one space behind it. Bytes past a row's go on in rows of
  // their own.
  void line(const LineRecord& record) {
    line_rows(record, record.line, lines_.line_text(record.file, record.line).substr(0, max_source), effect(record));
  }

  // An expanded line: no line number, and "+DEPTH" before its text as
  // expanded; a line of a branch not taken: "skipped" in the bytes column.
  void marked_line(const LineRecord& record, const LineMark& mark) {
    std::string source;
    if (mark.depth > 0) {
      source.assign(1, '+');
      source += std::to_string(mark.depth);
      source += ' ';
      source += a_.records.mark_text(mark);
    } else {
      source = lines_.line_text(record.file, record.line);
    }
    line_rows(record, mark.depth > 0 ? 0 : record.line, std::string_view(source).substr(0, max_source),
              mark.skipped ? "skipped" : effect(record));
  }

  void line_rows(const LineRecord& record, std::uint32_t number, std::string_view source, const std::string& shown) {
    bool placed = record.kind != LineKind::blank;
    bool bytes = record.kind == LineKind::code || record.kind == LineKind::pad_nop;
    std::int32_t end = bytes ? std::max(record.start, record.end) : record.start;
    std::int32_t row_end = std::min<std::int32_t>(end, record.start + static_cast<std::int32_t>(bytes_per_row));
    {
      Row row(out_, row_room(columns() + shown.size(), source));
      start_row(row, number, placed, address_of(record, record.start), record.start);
      std::size_t text_column = row.size() + bytes_column;
      if (bytes) put_bytes(row, record.start, row_end);
      row.put(shown);
      row.spaces(row.size() < text_column ? text_column - row.size() : 1);
      row.source(source);
    }
    for (std::int32_t from = row_end; from < end; from += static_cast<std::int32_t>(bytes_per_row)) {
      Row row(out_, columns());
      start_row(row, 0, true, address_of(record, from), from);
      put_bytes(row, from, std::min<std::int32_t>(end, from + static_cast<std::int32_t>(bytes_per_row)));
    }
  }

  // True when the line's bytes fit one row and the image holds them all.
  bool in_image(const LineRecord& record) const {
    std::int32_t placed_bytes = record.end - record.start;
    return record.start >= 0 && placed_bytes >= 0 && placed_bytes <= static_cast<std::int32_t>(bytes_per_row) &&
           record.end <= image_end_;
  }

  // The row of a line of code whose bytes fit in it: the same row as
  // line() writes, in fewer steps.
  void one_row(const LineRecord& record) {
    put_row_number(numbered_.data(), number_, record.line, number_digits_);
    put_quick_row(record, numbered_);
  }

  // The rows of the records that simply follow the one before (see
  // LineRecords::Reader::next_simple), the bulk of a listing. The same
  // rows as one_row writes, with the numbered row held here: a character
  // stored in the output could be any of the writer's own, which would be
  // read again after each.
  void simple_rows(LineRecords::Reader& records) {
    NumberedRow numbered = numbered_;
    std::uint32_t shown = number_;
    while (records.next_simple(static_cast<std::int32_t>(bytes_per_row))) {
      const LineRecord& record = records.last();
      if (!in_image(record)) {
        line(record);
        continue;
      }
      put_row_number(numbered.data(), shown, record.line, number_digits_);
      put_quick_row(record, numbered);
    }
    numbered_ = numbered;
    number_ = shown;
  }

  // Writes the row of a blank, label or code line whose bytes (at most a
  // row's, all in the image) fit in it, from the numbered blank row,
  // without the spaces at its end. A source line holding a tab is written
  // by line(), which expands it.
  void put_quick_row(const LineRecord& record, const NumberedRow& numbered) {
    std::string_view source = lines_.line_text(record.file, record.line).substr(0, max_source);
    if (source.find('\t') != std::string_view::npos) return line(record);
    const std::size_t text_column = columns();
    char* row = out_.room(numbered.size() + 1 + source.size());
    std::memcpy(row, numbered.data(), numbered.size());
    if (record.kind != LineKind::blank) {
      std::size_t address = number_digits_ + 2;
      put_hex_digits(row + address, static_cast<std::uint64_t>(address_of(record, record.start)), address_digits_);
      put_hex_digits(row + address + address_digits_ + 2, static_cast<std::uint64_t>(record.start), 4);
    }
    char* bytes = row + text_column - bytes_column;
    const std::uint8_t* image = a_.image.all().data();
    for (std::int32_t offset = record.start; offset < record.end; ++offset, bytes += 3) {
      std::memcpy(bytes, hex_pairs[image[offset]].data(), 2);
    }
    char* text = row + text_column;
    std::memcpy(text, source.data(), source.size());
    char* end = text + source.size();
    while (end > row && end[-1] == ' ') --end;
    *end = '\n';
    out_.advance(static_cast<std::size_t>(end - row) + 1);
  }

  // "  NAME  $VALUE", the names padded to the longest.
  void symbol_section(std::string_view title, const std::vector<std::uint32_t>& order) {
    out_ += '\n';
    out_ += title;
    out_ += ":\n";
    const LabelList& all = a_.labels.all_labels();
    for (std::uint32_t number : order) {
      const Label& label = all[number];
      Row row(out_, label.name.size() + name_width_ + 16);
      row.spaces(2);
      row.padded(label.name, name_width_ + 2, false, columns_of(label.name));
      std::int64_t value = output_address(label.value);
      std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
      row.put(value < 0 ? "-$" : "$");
      row.hex(magnitude, magnitude <= 0xFFFF ? 4 : 8);
    }
  }

  const Assembly& a_;
  TextOut& out_;
  LineCursor lines_;
  std::vector<bool> unresolved_;
  std::int32_t image_end_;  // the offsets from here on are not in the image
  // Spaces for a row's columns before the source text (at most 10 + 2 + 8
  // + 2 + 4 + 2 + 25 = 53 characters), with the number of the row written
  // last by one_row() or simple_rows().
  NumberedRow numbered_;
  std::uint32_t number_ = 0;
  std::size_t number_digits_ = 4;
  std::size_t address_digits_ = 4;
  std::size_t name_width_ = 0;
};

// The image offsets that fix-ups fill: in a failed run they hold no value
// yet.
std::vector<bool> fixup_fields(const Assembly& a) {
  std::vector<bool> fields(static_cast<std::size_t>(CodeImage::capacity), false);
  for (const Fixup& fixup : a.fixups.records()) {
    int width = fixup_width(fixup.kind);
    for (int k = 0; k < width; ++k) {
      std::int64_t offset = std::int64_t{fixup.position} + k;
      if (offset >= 0 && offset < CodeImage::capacity) fields[static_cast<std::size_t>(offset)] = true;
    }
  }
  return fields;
}

}  // namespace

void write_listing(const Assembly& a, TextOut& out) {
  ListingWriter writer(a, out, {}, true);
  writer.heading();
  writer.lines(0);
  writer.symbols();
}

void write_failed_listing(const Assembly& a, std::string_view message, TextOut& out) {
  // An output file that could not be written fails a run whose lines are
  // all complete; any other error stops at its line, before the fix-ups
  // are all filled.
  bool complete = a.diag.points_at_file();
  ListingWriter writer(a, out, complete ? std::vector<bool>() : fixup_fields(a), complete);
  writer.heading();
  // A failure in the pass ends the records at the failing line, which
  // may be a line of an expansion; a fix-up's failure stops them at its
  // line, or at the call whose expansion made it.
  const SourceSpot& failing = a.failed_call ? *a.failed_call : a.sources.current();
  bool cut = !complete && a.pass_complete;
  writer.lines(cut ? std::max<std::uint32_t>(failing.line, 1) : 0, failing.file);
  out += '\n';
  out += a.diag.gnu_report(message);
  out += "\nThe run failed: no image and no symbol file were written.\n";
}

}  // namespace tolvar
