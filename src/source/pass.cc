#include "source/pass.h"

#include "source/assembly.h"
#include "base/streams.h"
#include "source/line_assembler.h"
#include "source/line_reader.h"

namespace tolvar {

std::string source_display_name(const Settings& settings) {
  if (!settings.source_name.empty()) return settings.source_name;
  if (!settings.source_path.empty()) return settings.source_path;
  return "<stdin>";
}

namespace {

LineKind kind_of(const Assembly& a, const std::string& text) {
  const TableEntry* entry = a.line_entry;
  const InstructionTable& table = a.table;
  if (!entry) return text.empty() ? LineKind::blank : LineKind::label;
  if (entry == table.org_entry) return LineKind::org;
  if (entry == table.pad_entry) return LineKind::pad;
  if (entry == table.pad_nop_entry) return LineKind::pad_nop;
  if (entry == table.build_entry) return LineKind::build;
  return LineKind::code;
}

void record_line(Assembly& a, std::uint16_t file, std::uint32_t line, std::int32_t start, std::int32_t end,
                 edition::Origin origin, const std::string& text) {
  a.records.lines.push_back(LineRecord{line, file, kind_of(a, text), start, end, std::int32_t{origin},
                                       std::int32_t{a.settings.origin}});
}

}  // namespace

void assemble_source(Assembly& a, ByteSource& input, std::int32_t start_position) {
  std::int32_t position = start_position;
  input.rewind();
  std::uint16_t file = a.sources.add_file(source_display_name(a.settings));
  SourceReader reader(input, a.settings.comment_delimiter, a.sources, file);
  if (!a.settings.source_path.empty()) reader.read_error = "Cannot read source file " + a.settings.source_path;
  std::string work;
  // The end of input is tested before each read, so input that ends with a
  // line feed yields one more, empty line.
  for (std::uint32_t line = 1; !reader.at_end(); ++line) {
    a.sources.enter_line(file, line);
    // assemble_line normalises the spaces.
    work.assign(reader.read_source_line(a.diag));
    edition::Origin origin = a.settings.origin;
    a.line_entry = nullptr;
    std::int64_t next = std::int64_t{position} + assemble_line(a, position, work);
    require_position(a.diag, next);
    if (a.records.wanted) record_line(a, file, line, position, static_cast<std::int32_t>(next), origin, work);
    position = static_cast<std::int32_t>(next);
  }
  a.image.length = position;
}

}  // namespace tolvar
