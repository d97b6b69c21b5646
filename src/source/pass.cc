#include "source/pass.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/streams.h"
#include "expansion/expander.h"
#include "edition.h"
#include "source/assembly.h"
#include "source/include_path.h"
#include "source/known_labels.h"
#include "source/line_assembler.h"
#include "source/line_observation.h"
#include "source/line_reader.h"

namespace tolvar {

std::string source_display_name(const Settings& settings) {
  if (!settings.source_name.empty()) return settings.source_name;
  if (!settings.source_path.empty()) return settings.source_path;
  return "<stdin>";
}

namespace {

// A line that chose no entry but placed bytes is a data directive of the
// extended dialect.
LineKind kind_of(const Assembly& a, std::string_view text, std::int32_t start, std::int32_t end) {
  const TableEntry* entry = a.line_entry;
  const InstructionTable& table = a.table;
  if (!entry && start != end) return LineKind::code;
  if (!entry) return text.empty() ? LineKind::blank : LineKind::label;
  if (entry == table.org_entry) return LineKind::org;
  if (entry == table.pad_entry) return LineKind::pad;
  if (entry == table.pad_nop_entry) return LineKind::pad_nop;
  if (entry == table.build_entry) return LineKind::build;
  return LineKind::code;
}

[[gnu::always_inline]] inline LineRecord line_record(Assembly& a, std::uint16_t file, std::uint32_t line,
                                                    std::int32_t start, std::int32_t end, edition::Origin origin,
                                                    std::string_view text) {
  LineKind kind = kind_of(a, text, start, end);
  auto origin_before = std::int32_t{origin};
  auto origin_after = std::int32_t{a.settings.origin};
  return LineRecord{line, file, kind, start, end, origin_before, origin_after};
}

[[gnu::always_inline]] inline void record_line(Assembly& a, std::uint16_t file, std::uint32_t line,
                                               std::int32_t start, std::int32_t end, edition::Origin origin,
                                               std::string_view text) {
  a.records.add(line_record(a, file, line, start, end, origin, text));
}

// The position after a line that moved it by `advance`.
std::int32_t moved(Assembly& a, std::int32_t position, edition::LineAdvance advance) {
  std::int64_t next = std::int64_t{position} + advance;
  require_position(a.diag, next);
  return static_cast<std::int32_t>(next);
}

// Reads, assembles and, when a listing wants it, records line `line` of
// `file`; returns the position after it. The line is read normalised, in
// the reader's own buffer. Inlined into both loops: it runs for every line,
// and a call would cost about 25 instructions each.
[[gnu::always_inline]] inline std::int32_t assemble_read_line(Assembly& a, std::uint16_t file, std::uint32_t line,
                                                       std::int32_t position, std::string_view text) {
  edition::Origin origin = a.settings.origin;
  a.line_entry = nullptr;
  std::int32_t next = moved(a, position, assemble_normalized_line(a, position, text));
  if (a.records.wanted) record_line(a, file, line, position, next, origin, text);
  return next;
}

[[gnu::always_inline]] inline std::int32_t step_line(Assembly& a, SourceReader& reader, std::uint16_t file, std::uint32_t line,
                       std::int32_t position) {
  a.sources.enter_line(file, line);
  return assemble_read_line(a, file, line, position, reader.read_normalized_line(a.diag));
}

// The message of a program that cannot be read.
void name_read_error(const Settings& settings, SourceReader& reader) {
  if (!settings.source_path.empty()) reader.read_error = "Cannot read source file " + settings.source_path;
}

// One file being read: the program itself or an included file.
struct OpenSource {
  OpenSource(Assembly& a, ByteSource& input, std::uint16_t number, std::string path_now)
      : file(number), reader(input, a.settings.comment_delimiter, a.sources, file), path(std::move(path_now)) {
    if (a.settings.extended) reader.set_rule(SpaceRule::extended);
  }
  std::unique_ptr<ByteSource> owned;  // an included file's bytes
  std::uint16_t file;
  SourceReader reader;
  std::string path;  // empty for standard input
  std::uint32_t line = 0;
};

// Reads and assembles lines from a stack of sources, the innermost first,
// and from the expansions of macros and REPT in front of them.
class Pass {
 public:
  Pass(Assembly& a, DataFileOpener* opener, std::int32_t position)
      : a_(a), opener_(opener), position_(position), names_(a.labels, 0), expander_(a, a.labels, names_, a.table) {}

  void push(std::unique_ptr<OpenSource> source) { stack_.push_back(std::move(source)); }
  void run();

 private:
  [[gnu::always_inline]] inline void step();
  [[gnu::always_inline]] inline void step_once();
  void take_line(std::string_view text, std::size_t depth);
  void include();

  Assembly& a_;
  DataFileOpener* opener_;
  std::int32_t position_;
  std::vector<std::unique_ptr<OpenSource>> stack_;
  KnownLabels names_;
  Expander expander_;
};

void Pass::run() {
  try {
    while (!stack_.empty()) step();
  } catch (const FatalError&) {
    expander_.note_expansions();
    throw;
  }
  a_.image.length = position_;
}

// One line, from an expansion or from the innermost file.
inline void Pass::step() {
  // Outside expansions, with the trail saying so, a line's fix-ups need
  // no record.
  if (!expander_.expanding_any() && !a_.expansion_trail.open()) return step_once();
  std::size_t fixups = a_.fixups.records().size();
  step_once();
  // The fix-ups the line made, under the expansions under way for it.
  std::uint64_t chain = expander_.chain();
  if (a_.fixups.records().size() != fixups && !a_.expansion_trail.outside(chain)) {
    a_.expansion_trail.record(fixups, chain, [&](std::vector<ExpansionStep>& steps) { expander_.add_steps(steps); });
  }
}

inline void Pass::step_once() {
  std::size_t files = stack_.size();
  if (expander_.expanding(files)) {
    if (a_.watch) a_.watch->expanding = true;
    std::string_view text = expander_.next_line();
    if (a_.records.wanted || expander_.may_take(text)) {
      // The depth marks the line in the listing.
      take_line(text, a_.records.wanted ? expander_.depth(files) : 1);
    } else {
      position_ = moved(a_, position_, assemble_normalized_line(a_, position_, text));
    }
    if (!a_.include_request.empty()) include();
    return;
  }
  // The end of input is tested before each read, so input that ends with a
  // line feed yields one more, empty line.
  OpenSource& top = *stack_.back();
  if (top.reader.at_end()) {
    expander_.file_ends(files);
    a_.sources.finish_text(top.file);
    stack_.pop_back();
    return;
  }
  if (a_.watch) a_.watch->expanding = false;
  a_.sources.enter_line(top.file, ++top.line);
  std::string_view text = top.reader.read_normalized_line(a_.diag);
  if (expander_.may_take(text)) {
    take_line(text, 0);
  } else {
    position_ = assemble_read_line(a_, top.file, top.line, position_, text);
  }
  if (!a_.include_request.empty()) include();
}

// What the expander makes of the line: assembled, taken by it, passed
// over in a branch not taken, or a macro call (its label assembled, then
// its expansion begun).
void Pass::take_line(std::string_view text, std::size_t depth) {
  SourceSpot place = a_.sources.current();
  edition::Origin origin = a_.settings.origin;
  std::int32_t start = position_;
  a_.line_entry = nullptr;
  names_.move_to(start + std::int32_t{a_.settings.origin});
  bool outside_definition = a_.watch && !expander_.defining();
  if (outside_definition) observe_directive_line(a_, text);
  LineVerdict verdict = expander_.take(text, stack_.size());
  if (a_.watch && verdict == LineVerdict::call) observe_call(a_, text);
  if (outside_definition && expander_.defining()) observe_definition_line(a_, text);
  if (verdict == LineVerdict::assemble) {
    position_ = moved(a_, position_, assemble_normalized_line(a_, position_, text));
  } else if (verdict == LineVerdict::call && !expander_.call_label().empty()) {
    position_ = moved(a_, position_, assemble_normalized_line(a_, position_, expander_.call_label()));
  }
  if (a_.records.wanted) {
    LineRecord record = line_record(a_, place.file, place.line, start, position_, origin, text);
    bool quiet = verdict == LineVerdict::taken || verdict == LineVerdict::skipped;
    if (quiet) record.kind = LineKind::blank;
    bool skipped = verdict == LineVerdict::skipped;
    if (depth > 0 || skipped) {
      a_.records.add_marked(record, static_cast<std::uint16_t>(depth), skipped, text);
    } else {
      a_.records.add(record);
    }
  }
  if (verdict == LineVerdict::call) expander_.begin_call();
}

void Pass::include() {
  std::string path = included_path(stack_.back()->path, a_.include_request);
  a_.include_request.clear();
  for (const auto& open : stack_) {
    if (!open->path.empty() && plain_path(open->path) == path) {
      a_.diag.fatal_showing(a_.include_shown, "Include cycle: " + path + " includes itself");
    }
  }
  if (stack_.size() > max_include_depth) a_.diag.fatal_showing(a_.include_shown, "Includes nested more than 16 deep");
  // Each include takes a file number; past the last one a report would
  // name another file.
  if (a_.sources.full()) {
    a_.diag.fatal_showing(a_.include_shown, "Too many includes (limit " + std::to_string(a_.sources.most_files - 1) + ")");
  }
  // A file read to its end before and kept is read again where it is kept:
  // the listing and the reports then show the very lines assembled.
  std::unique_ptr<ByteSource> bytes;
  if (std::optional<std::string_view> kept = a_.sources.finished_text(path)) {
    bytes = std::make_unique<StringSource>(*kept);
  } else if (opener_) {
    bytes = opener_->open(path);
  }
  if (!bytes) a_.diag.fatal_showing(a_.include_shown, "Cannot open include file " + path);
  auto source = std::make_unique<OpenSource>(a_, *bytes, a_.sources.add_included_file(path), path);
  if (a_.watch) observe_include(a_, a_.include_shown, source->file);
  source->owned = std::move(bytes);
  source->reader.read_error = "Cannot read include file " + path;
  push(std::move(source));
}

// The classic dialect: one file, no stack of readers.
void assemble_one_file(Assembly& a, ByteSource& input, std::int32_t start_position) {
  std::int32_t position = start_position;
  std::uint16_t file = a.sources.add_file(source_display_name(a.settings));
  SourceReader reader(input, a.settings.comment_delimiter, a.sources, file);
  name_read_error(a.settings, reader);
  // The end of input is tested before each read, so input that ends with a
  // line feed yields one more, empty line.
  for (std::uint32_t line = 1; !reader.at_end(); ++line) position = step_line(a, reader, file, line, position);
  a.image.length = position;
}

}  // namespace

void assemble_source(Assembly& a, ByteSource& input, std::int32_t start_position) {
  assemble_source(a, input, start_position, nullptr);
}

void assemble_source(Assembly& a, ByteSource& input, std::int32_t start_position, DataFileOpener* opener) {
  input.rewind();
  if (!a.settings.extended) {
    assemble_one_file(a, input, start_position);
  } else {
    a.fixups.operand_chars = std::max(a.fixups.operand_chars, edition::extended_operand_chars);
    Pass pass(a, opener, start_position);
    auto program = std::make_unique<OpenSource>(a, input, a.sources.add_file(source_display_name(a.settings)),
                                                a.settings.source_path);
    name_read_error(a.settings, program->reader);
    pass.push(std::move(program));
    pass.run();
  }
  a.pass_complete = true;
  a.placements.note_left_out(a, a.image.length);
}

}  // namespace tolvar
