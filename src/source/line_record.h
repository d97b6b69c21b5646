// What each source line did, recorded by the pass for the outputs that
// report on lines (the listing): where the line came from, the positions
// before and after it, the origin in force, and what kind of line it was.
// The bytes themselves stay in the code image; a record only says where
// they are. Records are kept only when an output asks for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

enum class LineKind : std::uint8_t {
  blank,    // nothing but spaces or a comment
  label,    // a label definition alone
  code,     // an instruction of the table
  org,      // ORG: a new origin
  pad,      // PAD: the position moved on, nothing written
  pad_nop,  // PAD ..., NOP: the bytes passed over filled with NOPs
  build,    // BUILD: a new position
};

struct LineRecord {
  std::uint32_t line = 0;      // 1-based physical line of its file
  std::uint16_t file = 0;      // as the source map numbers files
  LineKind kind = LineKind::blank;
  std::int32_t start = 0;      // the position before the line
  std::int32_t end = 0;        // the position after it
  std::int32_t origin = 0;     // the origin in force when the line began
  std::int32_t new_origin = 0;  // the origin after it (differs for ORG)
};

// What marks a line that came from an expansion or from a branch not
// taken: such a line is listed apart from the lines of its file.
struct LineMark {
  std::uint32_t record = 0;  // the record's place in the order of the pass
  std::uint16_t depth = 0;   // the expansions it came from; 0 for a line of a file
  bool skipped = false;      // in a branch not taken
  std::uint32_t text_start = 0;  // an expanded line's text, in the marks' text
  std::uint32_t text_length = 0;
};

// The records of a pass, in the order the lines were assembled, read back
// in that order. Each line begins where the one before it ended, with the
// origin it left, and is mostly the next line of the same file, placing a
// few bytes: so most lines take one byte here (their kind and how many
// bytes they placed), and only what does not follow from the line before
// is kept beside it. A 20,000-line program's records take about 20 KB.
class LineRecords {
 public:
  bool wanted = false;  // set before the pass when an output needs them

  void add(const LineRecord& record) {
    // The first line never follows: no line is number 0.
    bool follows = record.line == next_line_ && record.file == last_file_ && record.start == last_end_ &&
                   record.origin == last_origin_;
    std::int64_t length = std::int64_t{record.end} - record.start;
    bool short_length = length >= 0 && length < long_length;
    unsigned code = static_cast<unsigned>(record.kind) | (follows ? 0 : jump_flag) |
                    static_cast<unsigned>(short_length ? length : long_length) << length_shift;
    codes_.push_back(static_cast<std::uint8_t>(code));
    if (!follows || !short_length || record.kind == LineKind::org) add_extras(record, follows, short_length);
    next_line_ = record.line + 1;
    last_file_ = record.file;
    last_end_ = record.end;
    last_origin_ = record.new_origin;
    if (record.line > last_line_) last_line_ = record.line;
    // A line that follows another starts at the address where that one
    // ended, so its end is the only new address.
    widen(std::int64_t{record.origin} + record.end);
  }
  std::size_t size() const { return codes_.size(); }

  // A record with its mark; an expanded line's text (depth above 0) is
  // kept with it.
  void add_marked(const LineRecord& record, std::uint16_t depth, bool skipped, std::string_view text) {
    next_line_ = 0;  // a marked line never simply follows another
    add(record);
    LineMark mark{static_cast<std::uint32_t>(codes_.size() - 1), depth, skipped,
                  static_cast<std::uint32_t>(mark_text_.size()), 0};
    if (depth > 0) {
      mark_text_.append(text);
      mark.text_length = static_cast<std::uint32_t>(text.size());
    }
    marks_.push_back(mark);
  }
  std::span<const LineMark> marks() const { return marks_; }
  std::string_view mark_text(const LineMark& mark) const {
    return std::string_view(mark_text_).substr(mark.text_start, mark.text_length);
  }

  // The largest line number and the lowest and highest address (origin
  // plus position) before and after any line; 0 when there are none.
  std::uint32_t last_line() const { return last_line_; }
  std::int64_t lowest_address() const { return lowest_; }
  std::int64_t highest_address() const { return highest_; }

  // Hands out the records one after another.
  class Reader {
   public:
    explicit Reader(const LineRecords& records) : records_(records) {}
    // False once every record has been handed out.
    bool next(LineRecord& record) {
      if (code_ == records_.codes_.size()) return false;
      unsigned code = records_.codes_[code_++];
      record.kind = static_cast<LineKind>(code & 7);
      if (code & jump_flag) {
        take_place(record);
      } else {
        record.file = last_.file;
        record.line = last_.line + 1;
        record.start = last_.end;
        record.origin = last_.new_origin;
      }
      auto length = static_cast<std::int32_t>(code >> length_shift);
      record.end = length == long_length ? records_.extras_[extra_++] : record.start + length;
      record.new_origin = record.kind == LineKind::org ? records_.extras_[extra_++] : record.origin;
      last_ = record;
      return true;
    }

    // The next record when it simply follows the one handed out last (the
    // next line of the same file, from where that one ended, with the
    // origin it left), is a blank, label or code line placing at most
    // `most_bytes` bytes, and is followed by another that simply follows
    // it (so it is not the last line of its file). It is handed out as
    // last(); otherwise this is false and next() hands it out.
    bool next_simple(std::int32_t most_bytes) {
      const std::vector<std::uint8_t>& codes = records_.codes_;
      if (code_ + 1 >= codes.size()) return false;
      unsigned code = codes[code_];
      auto kind = static_cast<LineKind>(code & 7);
      auto length = static_cast<std::int32_t>(code >> length_shift);
      bool simple_kind = kind == LineKind::blank || kind == LineKind::label || kind == LineKind::code;
      if ((code & jump_flag) || (codes[code_ + 1] & jump_flag) || !simple_kind || length > most_bytes) return false;
      ++code_;
      last_.kind = kind;
      last_.line += 1;
      last_.start = last_.end;
      last_.end += length;
      last_.origin = last_.new_origin;
      return true;
    }
    const LineRecord& last() const { return last_; }

    // The file of the record that next() hands out next (the file of the
    // last one when none is left).
    std::uint16_t next_file() const {
      if (code_ == records_.codes_.size() || !(records_.codes_[code_] & jump_flag)) return last_.file;
      return static_cast<std::uint16_t>(records_.extras_[extra_]);
    }
    bool at_end() const { return code_ == records_.codes_.size(); }
    // How many records have been handed out.
    std::size_t handed_out() const { return code_; }

   private:
    // The file, line, start and origin of a line that does not simply
    // follow the one before.
    void take_place(LineRecord& record);

    const LineRecords& records_;
    std::size_t code_ = 0;
    std::size_t extra_ = 0;
    LineRecord last_;  // the record handed out last, or the state before the first
  };

 private:
  // A code holds the kind in its low three bits; a flag saying the line
  // does not simply follow the one before (the next line of the same file,
  // starting where it ended, with the origin it left), its file, line,
  // start and origin being extras then; and in its top four bits the count
  // of bytes the line placed, or `long_length`, the count being an extra
  // then. An ORG line's new origin is an extra too.
  static constexpr unsigned jump_flag = 8;
  static constexpr unsigned length_shift = 4;
  static constexpr std::int32_t long_length = 15;

  void add_extras(const LineRecord& record, bool follows, bool short_length);
  void widen(std::int64_t address) {
    if (address < lowest_) lowest_ = address;
    if (address > highest_) highest_ = address;
  }

  std::vector<std::uint8_t> codes_;
  std::vector<std::int32_t> extras_;
  std::vector<LineMark> marks_;
  std::string mark_text_;
  // What the next line must be to follow the one added last.
  std::uint32_t next_line_ = 0;
  std::uint16_t last_file_ = 0;
  std::int32_t last_end_ = 0;
  std::int32_t last_origin_ = 0;
  std::uint32_t last_line_ = 0;
  std::int64_t lowest_ = 0;
  std::int64_t highest_ = 0;
};

}  // namespace tolvar
