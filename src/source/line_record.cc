#include "source/line_record.h"

namespace tolvar {

void LineRecords::add_extras(const LineRecord& record, bool follows, bool short_length) {
  if (!follows) {
    extras_.insert(extras_.end(),
                   {std::int32_t{record.file}, static_cast<std::int32_t>(record.line), record.start, record.origin});
    widen(std::int64_t{record.origin} + record.start);
  }
  if (!short_length) extras_.push_back(record.end);
  if (record.kind == LineKind::org) {
    extras_.push_back(record.new_origin);
    // Where the next line starts.
    widen(std::int64_t{record.new_origin} + record.end);
  }
}

void LineRecords::Reader::take_place(LineRecord& record) {
  const std::vector<std::int32_t>& extras = records_.extras_;
  record.file = static_cast<std::uint16_t>(extras[extra_]);
  record.line = static_cast<std::uint32_t>(extras[extra_ + 1]);
  record.start = extras[extra_ + 2];
  record.origin = extras[extra_ + 3];
  extra_ += 4;
}

}  // namespace tolvar
