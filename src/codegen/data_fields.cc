#include "codegen/data_fields.h"

#include <string>
#include <vector>

#include "base/literal_slips.h"
#include "base/literals.h"
#include "base/run_base.h"
#include "base/strings.h"
#include "codegen/operands.h"
#include "codegen/values.h"
#include "edition.h"
#include "operand/operand_value.h"
#include "operand/primary.h"
#include "symbols/fixups.h"

namespace tolvar {
namespace {

// The items of a list, split at the commas outside strings, character
// literals and parentheses, each without the space around it.
std::vector<std::string_view> split_items(Diagnostics& diag, std::string_view list) {
  std::vector<std::string_view> items;
  std::size_t start = 0;
  int depth = 0;
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (i < list.size() && list[i] == '"') {
      std::size_t length = 0;
      parse_string(diag, list.substr(i), length);
      i += length - 1;
      continue;
    }
    if (std::size_t length = character_literal_length(list, i)) {
      i += length - 1;
      continue;
    }
    if (i < list.size() && list[i] == '(') ++depth;
    if (i < list.size() && list[i] == ')' && depth > 0) --depth;
    if (i < list.size() && (list[i] != ',' || depth > 0)) continue;
    std::string_view item = list.substr(start, i - start);
    while (item.starts_with(' ')) item.remove_prefix(1);
    while (item.ends_with(' ')) item.remove_suffix(1);
    if (item.empty()) diag.fatal_showing(list, "Missing operand");
    items.push_back(item);
    start = i + 1;
  }
  return items;
}

class DataWriter {
 public:
  DataWriter(DataContext& c, std::int32_t position) : c_(c), a_(c.run), position_(position) {}

  void byte_item(std::string_view item) {
    if (item.starts_with('"')) return string_item(item);
    single_operand(item);
    std::optional<std::int32_t> value = value_known_now(a_, c_.names, item);
    if (!value) return defer(item, FIXUP_BYTE, 1);
    require_field_fits(a_, a_.settings.strict, item, *value, 1);
    store(static_cast<std::uint8_t>(*value));
  }

  void word_item(std::string_view item) {
    if (item.starts_with('"')) a_.diag.fatal_showing(item, "A string in DW");
    single_operand(item);
    std::optional<std::int32_t> value = value_known_now(a_, c_.names, item);
    if (!value) return defer(item, FIXUP_WORD, 2);
    require_field_fits(a_, a_.settings.strict, item, *value, 2);
    auto bits = static_cast<std::uint32_t>(*value);
    auto low = static_cast<std::uint8_t>(bits);
    auto high = static_cast<std::uint8_t>(bits >> 8);
    a_.image.require_field(a_.diag, position_, 2);
    store(a_.settings.big_endian ? high : low);
    store(a_.settings.big_endian ? low : high);
  }

  void fill(std::int64_t count, std::uint8_t byte) {
    for (std::int64_t k = 0; k < count; ++k) store(byte);
  }

  std::int32_t position() const { return position_; }

 private:
  void string_item(std::string_view item) {
    std::size_t length = 0;
    std::string bytes = parse_string(a_.diag, item, length);
    if (length != item.size()) a_.diag.fatal_showing(item, "Bad data item");
    for (char byte : bytes) store(static_cast<std::uint8_t>(byte));
  }
  // An item is one operand and nothing else.
  void single_operand(std::string_view item) {
    if (!is_one_operand(item)) {
      if constexpr (!edition::has_expressions) {
        std::string_view op = expression_operator_in(item);
        if (!op.empty()) a_.diag.fatal_showing(op, operand_message::need_full_build);
      }
      if (a_.diag.gnu_form()) {
        if (std::optional<std::string> note = literal_slip_note(item)) a_.diag.note(std::move(*note));
      }
      a_.diag.fatal_showing(item, "Bad data item");
    }
  }
  void store(std::uint8_t byte) {
    a_.image.require_field(a_.diag, position_, 1);
    a_.placements.claim(a_, a_.settings.strict, position_, 1);
    a_.image.poke(position_++, byte);
  }
  void defer(std::string_view item, FixupKind kind, int width) {
    a_.image.require_field(a_.diag, position_, width);
    a_.placements.claim(a_, a_.settings.strict, position_, width);
    c_.fixups.add_extended_fixup(item, position_, kind, a_.sources.spot_of(item), c_.names.line_address(),
                                  a_.sources.written_length(item));
    position_ += width;
  }

  DataContext& c_;
  RunBase& a_;
  std::int32_t position_;
};

std::int64_t reserve(DataContext& c, DataWriter& writer, std::string_view instruction, std::string_view list) {
  std::vector<std::string_view> items = split_items(c.run.diag, list);
  if (items.size() > 2) c.run.diag.fatal_showing(instruction, "DS takes a count and a fill byte");
  std::int32_t count = value_required_now(c.run, c.names, c.labels, items[0]);
  if (count < 0) c.run.diag.fatal_showing(items[0], "DS count is negative");
  if (items.size() == 1) return count;
  std::int32_t byte = value_required_now(c.run, c.names, c.labels, items[1]);
  require_field_fits(c.run, c.run.settings.strict, items[1], byte, 1);
  writer.fill(count, static_cast<std::uint8_t>(byte));
  return count;
}

}  // namespace

std::optional<std::int64_t> emit_data(DataContext& c, std::int32_t position, std::string_view instruction) {
  std::string_view name = instruction.substr(0, 3);
  if ((name != "DB " && name != "DW " && name != "DS ") || instruction.size() == 3) return std::nullopt;
  std::string_view list = instruction.substr(3);
  DataWriter writer(c, position);
  if (name == "DS ") return reserve(c, writer, instruction, list);
  for (std::string_view item : split_items(c.run.diag, list)) {
    if (name == "DB ") {
      writer.byte_item(item);
    } else {
      writer.word_item(item);
    }
  }
  return std::int64_t{writer.position()} - position;
}

}  // namespace tolvar
