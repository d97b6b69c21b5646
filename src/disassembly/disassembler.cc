#include "disassembly/disassembler.h"

#include <algorithm>
#include <set>
#include <span>

#include "base/streams.h"
#include "disassembly/data_lines.h"
#include "disassembly/flow_discovery.h"
#include "disassembly/instruction_choice.h"
#include "disassembly/line_prover.h"
#include "disassembly/template_decoder.h"
#include "output/hex_digits.h"
#include "source/assembly.h"
#include "source/known_labels.h"
#include "source/pass.h"
#include "table/matcher.h"

namespace tolvar {
namespace {

constexpr std::size_t data_line_bytes = 8;
constexpr std::size_t gap_line_bytes = 32767;  // a DS count the compact build reads too

ProgramLine gap_line(std::int32_t address, std::size_t length) {
  ProgramLine line;
  line.kind = ProgramLine::Kind::gap;
  line.address = address;
  line.length = length;
  line.line.pieces.push_back(TextPiece{"DS " + std::to_string(length), std::nullopt});
  return line;
}


ByteRole role_at(const std::vector<ByteRole>& roles, std::size_t at) {
  return roles.empty() ? ByteRole::code : roles[at];
}

// DS lines for the stretch of absent bytes from `at`; a stretch a ranges
// file skips is told apart from one no record wrote.
void add_gap(std::vector<ProgramLine>& lines, const ImageBytes& image, const std::vector<ByteRole>& roles,
             std::size_t& at) {
  bool skipped = role_at(roles, at) == ByteRole::skip;
  std::size_t end = at;
  while (end < image.bytes.size() && !image.present[end] && (role_at(roles, end) == ByteRole::skip) == skipped) ++end;
  while (at < end) {
    std::size_t length = std::min(end - at, gap_line_bytes);
    lines.push_back(gap_line(image.start + static_cast<std::int32_t>(at), length));
    if (skipped) lines.back().declared = ByteRole::skip;
    at += length;
  }
}

// The stretch of present bytes of one role from `from`.
std::size_t role_run(const ImageBytes& image, const std::vector<ByteRole>& roles, std::size_t from) {
  std::size_t end = from;
  while (end < image.bytes.size() && image.present[end] && role_at(roles, end) == role_at(roles, from)) ++end;
  return end - from;
}

ProgramLine instruction_line(std::int32_t address, ChosenInstruction chosen) {
  ProgramLine line;
  line.address = address;
  line.length = chosen.length;
  line.line = std::move(chosen.line);
  line.entry = chosen.entry;
  return line;
}

// The instructions the flow reached, and byte lines for the rest, the
// first of each run saying why.
void flow_run(std::vector<ProgramLine>& lines, std::map<std::int32_t, ChosenInstruction>& reached,
              const ImageBytes& image, std::size_t from, std::size_t length) {
  bool in_data = false;
  for (std::size_t at = from; at < from + length;) {
    auto address = image.start + static_cast<std::int32_t>(at);
    auto found = reached.find(address);
    if (found != reached.end()) {
      lines.push_back(instruction_line(address, std::move(found->second)));
      at += lines.back().length;
      in_data = false;
      continue;
    }
    add_data_lines(lines, image, at, 1, ByteRole::bytes, false);
    if (!in_data) lines.back().reason = "not reached from an entry point";
    in_data = true;
    ++at;
  }
}

// Instructions where one is proved, a one-byte data line (with its reason)
// where none is.
void decode_run(std::vector<ProgramLine>& lines, const CandidateIndex& index, LineProver& prover,
                const ImageBytes& image, std::size_t from, std::size_t length, bool big_endian) {
  std::span<const std::uint8_t> run = std::span(image.bytes).subspan(from, length);
  for (std::size_t at = 0; at < run.size();) {
    auto address = image.start + static_cast<std::int32_t>(from + at);
    ChosenInstruction chosen = choose_instruction(index, prover, run.subspan(at), address, big_endian);
    ProgramLine line;
    line.address = address;
    if (chosen.length > 0) {
      line = instruction_line(address, std::move(chosen));
    } else {
      line.kind = ProgramLine::Kind::data;
      line.length = 1;
      line.reason = std::move(chosen.reason);
      line.nothing_begins = chosen.nothing_begins;
    }
    at += line.length;
    lines.push_back(std::move(line));
  }
}

// A set of addresses of the image's stretch; those outside it are never in.
class AddressMarks {
 public:
  explicit AddressMarks(const ImageBytes& image) : start_(image.start), marks_(image.bytes.size()) {}
  void mark(std::int32_t address) {
    if (std::optional<std::size_t> at = offset(address)) marks_[*at] = true;
  }
  bool marked(std::int32_t address) const {
    std::optional<std::size_t> at = offset(address);
    return at && marks_[*at];
  }

 private:
  std::optional<std::size_t> offset(std::int32_t address) const {
    std::int64_t at = std::int64_t{address} - start_;
    if (at < 0 || at >= static_cast<std::int64_t>(marks_.size())) return std::nullopt;
    return static_cast<std::size_t>(at);
  }
  std::int32_t start_;
  std::vector<bool> marks_;
};

// The addresses of the image that address operands hold, and those given
// names.
AddressMarks wanted_labels(const std::vector<ProgramLine>& lines, const ImageBytes& image,
                           const DisassemblyOptions& options) {
  AddressMarks wanted(image);
  for (const ProgramLine& line : lines) {
    for (const TextPiece& piece : line.line.pieces) {
      if (piece.address) wanted.mark(*piece.address);
    }
  }
  for (const auto& [address, name] : options.names) wanted.mark(address);
  return wanted;
}

bool joins(const ProgramLine& run, const ProgramLine& next, const AddressMarks& label_places) {
  return run.kind == ProgramLine::Kind::data && next.kind == ProgramLine::Kind::data && run.nothing_begins &&
         next.nothing_begins && next.reason.empty() && run.address + static_cast<std::int32_t>(run.length) == next.address &&
         run.length < data_line_bytes && !label_places.marked(next.address);
}

// A byte a ranges file or the flow made data joins the byte line before
// it, up to 8 a line, where no label is wanted.
bool joins_declared(const std::vector<ProgramLine>& merged, const ProgramLine& line, const AddressMarks& label_places) {
  if (merged.empty() || line.kind != ProgramLine::Kind::data || line.declared != ByteRole::bytes || !line.reason.empty()) {
    return false;
  }
  const ProgramLine& run = merged.back();
  return run.kind == ProgramLine::Kind::data && run.declared == ByteRole::bytes &&
         run.address + static_cast<std::int32_t>(run.length) == line.address && run.length < data_line_bytes &&
         !label_places.marked(line.address);
}

// Bytes no entry begins with go together, up to 8 a line, a line ending
// where a label is wanted; the reason is shown once for a run.
std::vector<ProgramLine> merge_data(std::vector<ProgramLine> lines, const AddressMarks& label_places) {
  std::vector<ProgramLine> merged;
  merged.reserve(lines.size());
  std::size_t run_first = 0;   // the line holding the reason of the run being merged
  std::size_t run_bytes = 0;
  for (ProgramLine& line : lines) {
    if (joins_declared(merged, line, label_places)) {
      ++merged.back().length;
      continue;
    }
    bool continues_run = !merged.empty() && merged.back().kind == ProgramLine::Kind::data &&
                         merged.back().nothing_begins && line.kind == ProgramLine::Kind::data && line.nothing_begins &&
                         merged.back().address + static_cast<std::int32_t>(merged.back().length) == line.address;
    if (continues_run) {
      line.reason.clear();
      ++run_bytes;
      merged[run_first].reason = run_bytes == 1 ? merged[run_first].reason
                                                : "no entry begins with any of these " + std::to_string(run_bytes) + " bytes";
      if (joins(merged.back(), line, label_places)) {
        ++merged.back().length;
        continue;
      }
      merged.push_back(std::move(line));
      continue;
    }
    run_first = merged.size();
    run_bytes = 1;
    merged.push_back(std::move(line));
  }
  return merged;
}

std::string db_text(std::span<const std::uint8_t> bytes, bool negative_bytes) {
  std::string text = "DB ";
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    if (k > 0) text += ',';
    bool negative = negative_bytes && bytes[k] >= 0x80;
    if (negative) text += '-';
    text += negative ? std::to_string(0x100 - bytes[k]) : hex_literal(bytes[k], 2);
  }
  return text;
}

// A proved DB text for the bytes; nothing when neither spelling proves.
std::optional<std::string> proved_data(LineProver& prover, std::span<const std::uint8_t> bytes, std::int32_t address) {
  for (bool negative_bytes : {false, true}) {
    std::string text = db_text(bytes, negative_bytes);
    if (prover.prove(text, address, bytes).proved) return text;
  }
  return std::nullopt;
}

// Spells each data line; a line its DB text does not prove is split into
// lines of one byte.
std::vector<ProgramLine> spell_data(Assembly& a, LineProver& prover, std::vector<ProgramLine> lines,
                                    const ImageBytes& image) {
  std::vector<ProgramLine> spelt;
  spelt.reserve(lines.size());
  for (ProgramLine& line : lines) {
    if (line.kind != ProgramLine::Kind::data) {
      spelt.push_back(std::move(line));
      continue;
    }
    auto from = static_cast<std::size_t>(line.address - image.start);
    std::span<const std::uint8_t> bytes = std::span(image.bytes).subspan(from, line.length);
    if (!line.line.pieces.empty()) {  // words and text, spelt already
      if (prover.prove(line.line.text(), line.address, bytes).proved) {
        spelt.push_back(std::move(line));
        continue;
      }
      line.line.pieces.clear();
    }
    if (std::optional<std::string> text = proved_data(prover, bytes, line.address)) {
      line.line.pieces = {TextPiece{*text, std::nullopt}};
      spelt.push_back(std::move(line));
      continue;
    }
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      std::int32_t address = line.address + static_cast<std::int32_t>(k);
      std::optional<std::string> text = proved_data(prover, bytes.subspan(k, 1), address);
      if (!text) {
        a.diag.fatal("No line of the tables places the byte " + hex_literal(bytes[k], 2) + " at " +
                     dollar_hex(address) + ": DB is taken by an entry that places other bytes");
      }
      ProgramLine one = line;
      one.address = address;
      one.length = 1;
      if (k > 0) one.reason.clear();
      one.line.pieces = {TextPiece{*text, std::nullopt}};
      spelt.push_back(std::move(one));
    }
  }
  return spelt;
}

bool in_image(const ImageBytes& image, std::int32_t address) {
  std::int64_t offset = std::int64_t{address} - image.start;
  return offset >= 0 && offset < static_cast<std::int64_t>(image.bytes.size()) &&
         image.present[static_cast<std::size_t>(offset)];
}

// The labels: a given name where a line starts, else "@L" and the address
// where an address operand points at a line's start.
std::map<std::int32_t, std::string> place_labels(const std::vector<ProgramLine>& lines, const ImageBytes& image,
                                                 const DisassemblyOptions& options) {
  AddressMarks starts(image);
  for (const ProgramLine& line : lines) {
    if (line.kind != ProgramLine::Kind::gap) starts.mark(line.address);
  }
  std::map<std::int32_t, std::string> labels;
  std::set<std::string> taken;
  for (const auto& [address, name] : options.names) {
    // A name of the form that words spelt forward take would be defined twice.
    if (forward_name_value(name)) continue;
    if (starts.marked(address) && taken.insert(name).second) labels[address] = name;
  }
  for (const ProgramLine& line : lines) {
    for (const TextPiece& piece : line.line.pieces) {
      if (!piece.address || !in_image(image, *piece.address) || !starts.marked(*piece.address)) continue;
      if (labels.contains(*piece.address)) continue;
      std::string name = "@L";
      append_hex(name, static_cast<std::uint32_t>(*piece.address), 4);
      if (taken.insert(name).second) labels[*piece.address] = name;
    }
  }
  return labels;
}

bool has_label(const ProgramLine& line, const std::map<std::int32_t, std::string>& labels) {
  return std::any_of(line.line.pieces.begin(), line.line.pieces.end(),
                     [&](const TextPiece& piece) { return piece.address && labels.contains(*piece.address); });
}

// A line keeps its labels when the assembler chooses the same entry for it
// with the labels defined on the lines before it: the entry decides the
// bytes, and a label's value is the number it replaces.
void check_labelled_lines(Assembly& a, std::vector<ProgramLine>& lines,
                          const std::map<std::int32_t, std::string>& labels, std::int32_t start) {
  LabelTable defined;
  // A label's value is its position plus the origin, as the pass sees it
  // (the compact build's origin is 16 bits).
  std::int32_t origin = static_cast<edition::Origin>(start);
  for (ProgramLine& line : lines) {
    auto label = labels.find(line.address);
    if (label != labels.end() && line.kind != ProgramLine::Kind::gap && !defined.find_label(label->second)) {
      defined.define_label(a.diag, label->second, line.address - start + origin);
    }
    if (line.kind != ProgramLine::Kind::instruction || !has_label(line, labels)) continue;
    KnownLabels known(defined, line.address - start + origin);
    line.labels_allowed = find_best_entry(a.table, line_text(line, labels), known) == line.entry;
  }
}

// Assembles the whole program; the line that fails or places other bytes
// first, `all` when that cannot be told, nothing when the image comes back.
constexpr std::size_t all_lines = static_cast<std::size_t>(-2);
std::optional<std::size_t> program_fault(Assembly& a, const RenderedProgram& program, const std::vector<ProgramLine>& lines,
                                         const ImageBytes& image) {
  a.image = CodeImage();
  a.labels.release_labels();
  a.fixups.release_fixups();
  a.settings.origin = 0x100;
  std::size_t err_before = a.diag.err.size();
  StringSource source(program.text);
  try {
    assemble_source(a, source, 0);
    resolve_fixups(a, a.fixups, a.labels);
  } catch (const FatalError&) {
    a.diag.err.resize(err_before);
    std::uint32_t line = a.sources.current().line;
    if (line == 0 || line > program.owner.size() || program.owner[line - 1] == RenderedProgram::no_line) return all_lines;
    return program.owner[line - 1];
  }
  a.diag.err.resize(err_before);
  std::span<const std::uint8_t> made = a.image.printed();
  if (made.size() == image.bytes.size() && std::equal(made.begin(), made.end(), image.bytes.begin())) return std::nullopt;
  std::size_t differs = 0;
  while (differs < made.size() && differs < image.bytes.size() && made[differs] == image.bytes[differs]) ++differs;
  auto address = image.start + static_cast<std::int32_t>(differs);
  auto line = std::upper_bound(lines.begin(), lines.end(), address,
                               [](std::int32_t at, const ProgramLine& l) { return at < l.address; });
  if (line == lines.begin()) return all_lines;
  return static_cast<std::size_t>(line - lines.begin() - 1);
}

// The role of each byte: the ranges' roles where they say, elsewhere code,
// or what the flow reaches when entry points are given and the tables
// mark the flow (a table without marks is read linearly).
std::vector<ByteRole> byte_roles(const Assembly& a, const ImageBytes& image, const DisassemblyOptions& options) {
  if (options.ranges.empty() && options.entries.empty()) return {};
  bool follow = !options.entries.empty() && table_marks_flow(a.table);
  std::vector<ByteRole> roles(image.bytes.size(), follow ? ByteRole::flow : ByteRole::code);
  for (const ByteRange& range : options.ranges) {
    std::int64_t first = std::max<std::int64_t>(std::int64_t{range.first} - image.start, 0);
    std::int64_t last = std::min<std::int64_t>(std::int64_t{range.last} - image.start,
                                               static_cast<std::int64_t>(roles.size()) - 1);
    for (std::int64_t at = first; at <= last; ++at) roles[static_cast<std::size_t>(at)] = range.role;
  }
  return roles;
}

// The image as the program gives it back: skipped bytes are absent, DS
// lines of zeros.
ImageBytes without_skipped(const ImageBytes& read, const std::vector<ByteRole>& roles) {
  ImageBytes image = read;
  for (std::size_t at = 0; at < roles.size(); ++at) {
    if (roles[at] != ByteRole::skip) continue;
    image.present[at] = false;
    image.bytes[at] = 0;
  }
  return image;
}

}  // namespace

std::vector<ProgramLine> decode_lines(Assembly& a, const ImageBytes& image, const std::vector<ByteRole>& roles,
                                      const std::vector<std::int32_t>& entries) {
  LineProver prover(a);
  CandidateIndex index(a.table);
  std::vector<ProgramLine> lines;
  lines.reserve(image.bytes.size() / 2);
  bool big_endian = a.settings.big_endian;
  std::map<std::int32_t, ChosenInstruction> reached;
  if (std::find(roles.begin(), roles.end(), ByteRole::flow) != roles.end()) {
    reached = discover_code(index, prover, image, roles, entries, big_endian);
  }
  for (std::size_t at = 0; at < image.bytes.size();) {
    if (!image.present[at]) {
      add_gap(lines, image, roles, at);
      continue;
    }
    std::size_t length = role_run(image, roles, at);
    ByteRole role = role_at(roles, at);
    if (role == ByteRole::code) {
      decode_run(lines, index, prover, image, at, length, big_endian);
    } else if (role == ByteRole::flow) {
      flow_run(lines, reached, image, at, length);
    } else {
      add_data_lines(lines, image, at, length, role, big_endian);
    }
    at += length;
  }
  return lines;
}

std::vector<ProgramLine> decode_lines(Assembly& a, const ImageBytes& image) { return decode_lines(a, image, {}, {}); }

Disassembly disassemble(Assembly& a, const ImageBytes& read, const DisassemblyOptions& options) {
  Disassembly result;
  std::vector<ByteRole> roles = byte_roles(a, read, options);
  ImageBytes image = without_skipped(read, roles);
  // A table entry that takes the ORG line leaves the program none: it then
  // stands where the pass starts.
  bool origin_line = find_best_entry(a.table, "ORG $0100") == a.table.org_entry;
  if (!origin_line) image.start = Settings().origin;
  std::vector<ProgramLine> decoded = decode_lines(a, image, roles, options.entries);
  LineProver prover(a);
  AddressMarks label_places = wanted_labels(decoded, image, options);
  result.lines = spell_data(a, prover, merge_data(std::move(decoded), label_places), image);
  result.labels = place_labels(result.lines, image, options);
  check_labelled_lines(a, result.lines, result.labels, image.start);
  RenderOptions render{a.settings.comment_delimiter, options.addresses, options.header, origin_line};
  for (std::size_t attempt = 0;; ++attempt) {
    result.program = render_program(result.lines, result.labels, image.start, image.bytes, render);
    std::optional<std::size_t> fault = program_fault(a, result.program, result.lines, image);
    if (!fault) break;
    bool refused = false;
    for (std::size_t k = 0; k < result.lines.size(); ++k) {
      ProgramLine& line = result.lines[k];
      if ((*fault == all_lines || *fault == k) && line.labels_allowed && has_label(line, result.labels)) {
        line.labels_allowed = false;
        refused = true;
      }
    }
    if (!refused || attempt > result.lines.size()) {
      a.diag.fatal("The disassembly does not assemble back to the image (at line " +
                   std::to_string(a.sources.current().line) + ")");
    }
  }
  for (const ProgramLine& line : result.lines) {
    if (line.kind == ProgramLine::Kind::instruction) result.code_bytes += line.length;
    if (line.labels_allowed && has_label(line, result.labels)) ++result.labelled_targets;
  }
  return result;
}

}  // namespace tolvar
