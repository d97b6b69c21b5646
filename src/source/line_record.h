// What each source line did, recorded by the pass for the outputs that
// report on lines (the listing): where the line came from, the positions
// before and after it, the origin in force, and what kind of line it was.
// The bytes themselves stay in the code image; a record only says where
// they are. Records are kept only when an output asks for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

// The records of a pass, in the order the lines were assembled. Each line
// begins where the one before it ended and with the origin it left, so a
// record keeps only its start and its origin (16 bytes); the last line's
// end and origin are kept apart. Records are stored in blocks that never
// move, so a long program's records are written once, not copied as they
// grow.
class LineRecords {
 public:
  bool wanted = false;  // set before the pass when an output needs them

  void add(const LineRecord& record) {
    if (used_ == block_records) {
      blocks_.emplace_back(new Stored[block_records]);
      used_ = 0;
    }
    blocks_.back()[used_++] = Stored{record.line, record.file, record.kind, record.start, record.origin};
    ++size_;
    last_end_ = record.end;
    last_new_origin_ = record.new_origin;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  LineRecord operator[](std::size_t k) const {
    const Stored& stored = at(k);
    LineRecord record{stored.line, stored.file, stored.kind, stored.start, last_end_, stored.origin, last_new_origin_};
    if (k + 1 < size_) {
      const Stored& next = at(k + 1);
      record.end = next.start;
      record.new_origin = next.origin;
    }
    return record;
  }

 private:
  static constexpr std::size_t block_records = 4096;
  // No member initializers: a new block's records are left untouched
  // until written.
  struct Stored {
    std::uint32_t line;
    std::uint16_t file;
    LineKind kind;
    std::int32_t start;
    std::int32_t origin;
  };
  const Stored& at(std::size_t k) const { return blocks_[k / block_records][k % block_records]; }

  std::vector<std::unique_ptr<Stored[]>> blocks_;
  std::size_t used_ = block_records;  // in the last block
  std::size_t size_ = 0;
  std::int32_t last_end_ = 0;
  std::int32_t last_new_origin_ = 0;
};

}  // namespace tolvar
