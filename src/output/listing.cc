#include "output/listing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <cstring>
#include <vector>

#include "base/shown_names.h"
#include "output/hex_digits.h"
#include "output/text_out.h"
#include "source/assembly.h"
#include "source/pass.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvar {
namespace {

constexpr std::size_t bytes_per_row = 8;
constexpr std::size_t bytes_column = 3 * bytes_per_row + 1;  // the bytes and two spaces
constexpr std::size_t max_source = 1024;  // far more than a line that was read

// The length of a row written from `row` up to `end`, without the spaces
// at its end.
std::size_t trimmed(const char* row, const char* end) {
  while (end > row && end[-1] == ' ') --end;
  return static_cast<std::size_t>(end - row);
}

// The decimal digits of `number` ending at `end`; returns where they begin.
char* put_decimal(char* end, std::uint32_t number) {
  static constexpr char pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  while (number >= 100) {
    end -= 2;
    std::memcpy(end, pairs + 2 * (number % 100), 2);
    number /= 100;
  }
  if (number >= 10) {
    end -= 2;
    std::memcpy(end, pairs + 2 * number, 2);
  } else {
    *--end = static_cast<char>('0' + number);
  }
  return end;
}

// The lines of the kept text one after another. The listing asks for its
// lines in order, so the next one is found from the line feed of the one
// before; any other line is found by the source map's cursor.
class NextLines {
 public:
  explicit NextLines(const SourceMap& sources) : sources_(sources), cursor_(sources) {}

  std::string_view line_text(std::uint16_t file, std::uint32_t line) {
    if (file != file_ || line != line_ + 1 || line_ == 0) return found_by_cursor(file, line);
    const char* newline = end_ - next_ >= 96 ? newline_within_96(next_) : nullptr;
    if (!newline) newline = static_cast<const char*>(std::memchr(next_, '\n', static_cast<std::size_t>(end_ - next_)));
    if (!newline) return found_by_cursor(file, line);
    const char* start = next_;
    next_ = newline + 1;
    line_ = line;
    if (newline > start && newline[-1] == '\r') --newline;
    return std::string_view(start, static_cast<std::size_t>(newline - start));
  }

  // True when the 16 characters after `line`, the line handed out last,
  // lie in the text too and may be read.
  bool readable_past(std::string_view line) const { return line_ != 0 && end_ - (line.data() + line.size()) >= 16; }

 private:
  // The first line feed of the 96 characters at `text`, sixteen at a time,
  // or null. A listed line holds at most 79 characters and its line end,
  // so its line feed is there where it is not near the end of the text.
  static const char* newline_within_96(const char* text) {
#if defined(__SSE2__)
    const __m128i line_feed = _mm_set1_epi8('\n');
    for (int k = 0; k < 96; k += 16) {
      __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + k));
      if (int found = _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, line_feed))) return text + k + std::countr_zero(static_cast<unsigned>(found));
    }
#endif
    (void)text;
    return nullptr;
  }

  std::string_view found_by_cursor(std::uint16_t file, std::uint32_t line) {
    std::string_view found = cursor_.line_text(file, line);
    std::string_view text = sources_.file_text(file);
    std::less_equal<const char*> not_after;
    bool inside = found.data() && not_after(text.data(), found.data()) &&
                  not_after(found.data() + found.size(), text.data() + text.size());
    // The line is followed by its line end, and the next line by that.
    const char* after = inside ? found.data() + found.size() : nullptr;
    if (after && after < text.data() + text.size() && *after == '\r') ++after;
    if (after && after < text.data() + text.size() && *after == '\n') {
      file_ = file;
      line_ = line;
      next_ = after + 1;
      end_ = text.data() + text.size();
    } else {
      line_ = 0;
    }
    return found;
  }

  const SourceMap& sources_;
  LineCursor cursor_;
  std::uint16_t file_ = SourceMap::no_file;
  std::uint32_t line_ = 0;  // the line whose line feed next_ follows; 0: none
  const char* next_ = nullptr;
  const char* end_ = nullptr;
};

// The first eight bytes of a name as one number, which orders names as
// their bytes do: most comparisons of a sort by name end there.
std::uint64_t name_key(std::string_view name) {
  std::uint64_t key = 0;
  for (std::size_t k = 0; k < 8; ++k) {
    key <<= 8;
    if (k < name.size()) key |= static_cast<unsigned char>(name[k]);
  }
  return key;
}

// The numbers of all labels (their places in the order of definition),
// sorted by name: by the names' keys a byte at a time from the last (a
// stable counting sort for each byte in which keys differ), then each run
// of equal keys, names that share their first eight bytes, by the whole
// name. A comparison sort of thousands of names costs several times more.
std::vector<std::uint32_t> sorted_by_name(const LabelList& all) {
  std::vector<std::uint64_t> keys(all.size());
  std::vector<std::uint32_t> order(all.size());
  std::vector<std::uint32_t> scratch(all.size());
  // The bits in which keys differ: a byte that all keys share leaves the
  // order as it is and needs no pass.
  std::uint64_t all_ones = ~std::uint64_t{0};
  std::uint64_t any_ones = 0;
  for (std::size_t k = 0; k < all.size(); ++k) {
    keys[k] = name_key(all[k].name);
    order[k] = static_cast<std::uint32_t>(k);
    all_ones &= keys[k];
    any_ones |= keys[k];
  }
  for (int shift = 0; shift < 64; shift += 8) {
    if ((((all_ones ^ any_ones) >> shift) & 0xFF) == 0) continue;
    std::size_t counts[257] = {};
    for (std::uint32_t label : order) ++counts[((keys[label] >> shift) & 0xFF) + 1];
    for (std::size_t b = 1; b < 257; ++b) counts[b] += counts[b - 1];
    for (std::uint32_t label : order) scratch[counts[(keys[label] >> shift) & 0xFF]++] = label;
    order.swap(scratch);
  }
  auto before = [&](std::uint32_t x, std::uint32_t y) { return all[x].name < all[y].name; };
  for (auto run = order.begin(); run != order.end();) {
    auto run_end = std::find_if(run, order.end(), [&](std::uint32_t label) { return keys[label] != keys[*run]; });
    if (run_end - run > 1) std::sort(run, run_end, before);
    run = run_end;
  }
  return order;
}

class ListingWriter {
 public:
  // Spaces for a row's columns before the source text, and past them.
  using Row = std::array<char, 64>;

  ListingWriter(const Assembly& a, TextOut& out, std::vector<bool> unresolved)
      : a_(a), out_(out), lines_(a.sources), unresolved_(std::move(unresolved)) {
    measure();
    blank_.fill(' ');
    numbered_ = blank_;
    columns_ = bytes_start() + bytes_column;
  }

  void heading() {
    out_ += "tolvar listing of ";
    out_ += shown_name(source_display_name(a_.settings));
    out_ += "\n\n";
    pad_to("line", number_digits_, true);
    out_ += "  ";
    pad_to("addr", address_digits_, false);
    out_ += "  ";
    pad_to("offs", 4, false);
    out_ += "  ";
    pad_to("bytes", bytes_column, false);
    out_ += "source\n";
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
    LineRecord record;
    while (records.next(record)) {
      if (before != 0 && record.file == file && record.line >= before) break;
      bool file_ends = records.at_end() || records.next_file() != record.file;
      if (file_ends && past_the_end(record)) continue;
      if (record.file != shown_file) {
        shown_file = record.file;
        out_ += "file ";
        out_ += shown_name(a_.sources.file_name(shown_file));
        out_ += '\n';
      }
      line(record);
      if (quick) simple_rows(records);
    }
  }

  // The labels by name, then by value (and by name where values are
  // equal).
  void symbols() {
    const LabelList& all = a_.labels.all_labels();
    if (all.empty()) return;
    std::vector<std::uint32_t> order = sorted_by_name(all);
    name_width_ = 0;
    for (const Label& label : all) name_width_ = std::max(name_width_, label.name.size());
    symbol_section("labels by name", order);
    auto by_value = [&](std::uint32_t x, std::uint32_t y) {
      std::int64_t xv = output_address(all[x].value);
      std::int64_t yv = output_address(all[y].value);
      return xv != yv ? xv < yv : all[x].name < all[y].name;
    };
    // Labels are mostly defined in the order of their addresses: in the
    // order of definition the sort is then spared.
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::uint32_t>(k);
    if (!std::is_sorted(order.begin(), order.end(), by_value)) std::sort(order.begin(), order.end(), by_value);
    symbol_section("labels by value", order);
  }

 private:
  void pad_to(std::string_view text, std::size_t width, bool right) {
    if (right && text.size() < width) out_ += std::string(width - text.size(), ' ');
    out_ += text;
    if (!right && text.size() < width) out_ += std::string(width - text.size(), ' ');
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
    const LineRecords& records = a_.records;
    number_digits_ = std::max<std::size_t>(4, std::to_string(records.last_line()).size());
    address_digits_ =
        static_cast<std::size_t>(written_address_digits(records.lowest_address(), records.highest_address()));
  }

  // The width of the columns before the bytes.
  std::size_t bytes_start() const { return number_digits_ + 2 + address_digits_ + 2 + 4 + 2; }

  // Where a row's columns begin.
  struct Places {
    std::size_t number_digits;
    std::size_t address_digits;
    std::size_t address;
    std::size_t offset;
    std::size_t bytes;
    std::size_t text;
  };
  Places places() const {
    std::size_t address = number_digits_ + 2;
    std::size_t offset = address + address_digits_ + 2;
    return Places{number_digits_, address_digits_, address, offset, bytes_start(), columns_};
  }

  // Blank columns up to the source text at `row`, with the number (none
  // when 0), the address and the offset in their places (a row of no
  // place shows neither).
  void row_start(char* row, std::uint32_t number, bool placed, std::int64_t address, std::int64_t offset) {
    // All the spaces are copied at once, past the columns too: what lies
    // past them is written over or left out of the row.
    if (number != 0) {
      set_number(number);
      std::memcpy(row, numbered_.data(), numbered_.size());
    } else {
      std::memcpy(row, blank_.data(), blank_.size());
    }
    if (placed) put_place(row, places(), address, offset);
  }

  // The address and the offset of a row in their columns.
  static void put_place(char* row, const Places columns, std::int64_t address, std::int64_t offset) {
    put_hex_digits(row + columns.address, static_cast<std::uint64_t>(address), columns.address_digits);
    put_hex_digits(row + columns.offset, static_cast<std::uint64_t>(offset), 4);
  }

  // The image's bytes from..to at `at`, each two digits and a space;
  // returns the characters they take.
  static std::size_t put_image_bytes(char* at, const std::uint8_t* image, std::int32_t from, std::int32_t to) {
    char* start = at;
    for (std::int32_t offset = from; offset < to; ++offset, at += 3) std::memcpy(at, hex_pairs[image[offset]].data(), 2);
    return static_cast<std::size_t>(at - start);
  }

  void set_number(std::uint32_t number) { put_number(numbered_, number_, number, number_digits_); }

  // Puts `number` into a numbered blank row that shows `shown`, in its
  // first `digits` columns: mostly the number after the one there, which
  // takes one digit or a few carries.
  static void put_number(Row& row, std::uint32_t& shown, std::uint32_t number, std::size_t digits) {
    if (number == shown + 1 && shown != 0) {
      char* digit = row.data() + digits - 1;
      for (; *digit == '9'; --digit) *digit = '0';
      *digit = *digit == ' ' ? '1' : static_cast<char>(*digit + 1);
    } else if (number != shown) {
      std::memset(row.data(), ' ', digits);
      put_decimal(row.data() + digits, number);
    }
    shown = number;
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

  // Puts the bytes from..to (at most a row's) at `at`; returns the
  // characters they take.
  std::size_t put_bytes(char* at, std::int32_t from, std::int32_t to) const {
    if (unresolved_.empty()) return put_image_bytes(at, a_.image.all().data(), from, to);
    char* start = at;
    for (std::int32_t offset = from; offset < to; ++offset, at += 3) {
      auto index = static_cast<std::size_t>(offset);
      if (index < unresolved_.size() && unresolved_[index]) {
        std::memcpy(at, "??", 2);
      } else {
        std::memcpy(at, hex_pairs[a_.image.at(offset)].data(), 2);
      }
    }
    return static_cast<std::size_t>(at - start);
  }

  // A row is written in place in the output's buffer: its blank columns,
  // what the bytes column shows, then the source text, without the spaces
  // at its end. A directive's effect longer than the bytes column pushes
  // the source text one space behind it.
  void line(const LineRecord& record) {
    // A listed line was read whole, so it holds at most 79 characters.
    std::string_view source = lines_.line_text(record.file, record.line).substr(0, max_source);
    std::int32_t placed_bytes = record.end - record.start;
    if (record.kind == LineKind::code && placed_bytes >= 0 && placed_bytes <= static_cast<std::int32_t>(bytes_per_row) &&
        unresolved_.empty()) {
      return one_row(record, source);
    }
    bool placed = record.kind != LineKind::blank;
    bool bytes = record.kind == LineKind::code || record.kind == LineKind::pad_nop;
    std::int32_t end = bytes ? std::max(record.start, record.end) : record.start;
    std::int32_t row_end = std::min<std::int32_t>(end, record.start + static_cast<std::int32_t>(bytes_per_row));
    std::string shown = bytes ? std::string() : effect(record);
    std::size_t column = bytes_start();
    char* row = out_.room(blank_.size() + shown.size() + 1 + source.size() + 1);
    row_start(row, record.line, placed, address_of(record, record.start), record.start);
    char* text = row + columns_;
    if (bytes) {
      put_bytes(row + column, record.start, row_end);
    } else if (!shown.empty()) {
      std::memcpy(row + column, shown.data(), shown.size());
      if (shown.size() >= bytes_column) {
        text = row + column + shown.size();
        *text++ = ' ';
      }
    }
    std::memcpy(text, source.data(), source.size());
    std::size_t length = trimmed(row, text + source.size());
    row[length] = '\n';
    out_.advance(length + 1);
    for (std::int32_t from = row_end; from < end; from += static_cast<std::int32_t>(bytes_per_row)) {
      char* more = out_.room(blank_.size() + 1);
      row_start(more, 0, true, address_of(record, from), from);
      std::int32_t to = std::min<std::int32_t>(end, from + static_cast<std::int32_t>(bytes_per_row));
      std::size_t taken = put_bytes(more + column, from, to);
      std::size_t length = trimmed(more, more + column + taken);
      more[length] = '\n';
      out_.advance(length + 1);
    }
  }

  // The row of a blank line, a label alone or a line of code whose bytes
  // fit in it, most rows of a listing: the same row as line() writes, in
  // fewer steps.
  void one_row(const LineRecord& record, std::string_view source) {
    set_number(record.line);
    put_row(out_, places(), numbered_, record, a_.image.all().data(), source, lines_.readable_past(source));
  }

  // The rows of the records that simply follow the one before (see
  // LineRecords::Reader::next_simple), the bulk of a listing. The same
  // rows as one_row writes, with the numbered row and the places of the
  // columns held here: a character stored in the output could be any of
  // the writer's own, which would be read again after each.
  void simple_rows(LineRecords::Reader& records) {
    const Places columns = places();
    Row numbered = numbered_;
    std::uint32_t shown = number_;
    const std::uint8_t* image = a_.image.all().data();
    while (records.next_simple(static_cast<std::int32_t>(bytes_per_row))) {
      const LineRecord& record = records.last();
      std::string_view source = lines_.line_text(record.file, record.line).substr(0, max_source);
      put_number(numbered, shown, record.line, columns.number_digits);
      put_row(out_, columns, numbered, record, image, source, lines_.readable_past(source));
    }
    numbered_ = numbered;
    number_ = shown;
  }


  // Writes the row of a line whose bytes (at most a row's, from `image`)
  // fit in it, from the numbered blank row, without the spaces at its end.
  // The text is copied sixteen characters at a time when 16 may be read
  // past it.
  static void put_row(TextOut& out, const Places columns, const Row& numbered, const LineRecord& record,
                      const std::uint8_t* image, std::string_view source, bool by_sixteen) {
    char* row = out.room(numbered.size() + 1 + source.size() + 16);
    std::memcpy(row, numbered.data(), numbered.size());
    if (record.kind != LineKind::blank) {
      put_place(row, columns, output_address(std::int64_t{record.origin} + record.start), record.start);
    }
    put_image_bytes(row + columns.bytes, image, record.start, record.end);
    char* text = row + columns.text;
    if (by_sixteen) {
      for (std::size_t k = 0; k < source.size(); k += 16) std::memcpy(text + k, source.data() + k, 16);
    } else {
      std::memcpy(text, source.data(), source.size());
    }
    std::size_t length = trimmed(row, text + source.size());
    row[length] = '\n';
    out.advance(length + 1);
  }

  void symbol_section(std::string_view title, const std::vector<std::uint32_t>& order) {
    out_ += '\n';
    out_ += title;
    out_ += ":\n";
    // "  NAME  " up to the value: names hold at most 24 characters, so the
    // spaces are mostly written as one block of fixed size.
    std::size_t value_column = 2 + name_width_ + 2;
    constexpr std::size_t spaces_block = 32;
    const LabelList& all = a_.labels.all_labels();
    for (std::uint32_t number : order) {
      const Label& label = all[number];
      char* row = out_.room(std::max(value_column, spaces_block) + 11);
      if (value_column <= spaces_block) {
        std::memset(row, ' ', spaces_block);
      } else {
        std::memset(row, ' ', value_column);
      }
      std::memcpy(row + 2, label.name.data(), label.name.size());
      char* at = row + value_column;
      std::int64_t value = output_address(label.value);
      std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
      if (value < 0) *at++ = '-';
      *at++ = '$';
      std::size_t digits = magnitude <= 0xFFFF ? 4 : 8;
      put_hex_digits(at, magnitude, digits);
      at += digits;
      *at++ = '\n';
      out_.advance(static_cast<std::size_t>(at - row));
    }
  }

  const Assembly& a_;
  TextOut& out_;
  NextLines lines_;
  std::vector<bool> unresolved_;
  // Spaces for a row's columns before the source text: at most 10 + 2 + 8
  // + 2 + 4 + 2 + 25 = 53 characters, `columns_` of them.
  Row blank_;
  std::size_t columns_ = 0;
  Row numbered_;  // the same with the number of the row written last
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
    int width = fixup.kind == FIXUP_WORD || fixup.kind == FIXUP_REL_WORD ? 2 : 1;
    for (int k = 0; k < width; ++k) {
      std::int64_t offset = std::int64_t{fixup.position} + k;
      if (offset >= 0 && offset < CodeImage::capacity) fields[static_cast<std::size_t>(offset)] = true;
    }
  }
  return fields;
}

}  // namespace

void write_listing(const Assembly& a, TextOut& out) {
  ListingWriter writer(a, out, {});
  writer.heading();
  writer.lines(0);
  writer.symbols();
}

void write_failed_listing(const Assembly& a, std::string_view message, TextOut& out) {
  // An output file that could not be written fails a run whose lines are
  // all complete; any other error stops at its line, before the fix-ups
  // are all filled.
  bool complete = a.diag.points_at_file();
  ListingWriter writer(a, out, complete ? std::vector<bool>() : fixup_fields(a));
  writer.heading();
  std::uint32_t failing = a.sources.current().line;
  writer.lines(complete ? 0 : std::max<std::uint32_t>(failing, 1), a.sources.current().file);
  out += '\n';
  out += a.diag.gnu_report(message);
  out += "\nThe run failed: no image and no symbol file were written.\n";
}

}  // namespace tolvar
