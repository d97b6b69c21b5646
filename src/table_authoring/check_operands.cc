// Findings on the operands a template takes. Operands are numbered over the
// whole line, so a digit, "-" or "@" among a pattern's fixed characters is
// an operand too. An operand among the fixed characters before the first
// marker, ended by another of them, has the same number in every line the
// pattern matches: that one is told for certain. The other findings are
// told of one plain line of the pattern, each marker written as "1".
#include <optional>

#include "codegen/operands.h"
#include "table/matcher.h"
#include "table/pattern_markers.h"
#include "table/template_fields.h"
#include "table_authoring/check_families.h"

namespace tolvar {
namespace {

// A line of the pattern, each marker written as "1" ("&", which takes only
// values too wide for a word, as "65536").
struct Sample {
  std::string line;
  struct Fill {
    std::size_t pattern_at;
    std::size_t from;
  };
  std::vector<Fill> fills;        // one per marker, in pattern order
  std::vector<std::size_t> from;  // for each character of the line, its pattern index
};

Sample sample_of(std::string_view pattern, bool extended) {
  Sample sample;
  for (std::size_t j = 0; j < pattern.size(); ++j) {
    bool marker = is_pattern_marker(pattern[j], extended);
    if (marker) sample.fills.push_back({j, sample.line.size()});
    std::string_view fill = is_long_pattern_marker(pattern[j], extended) ? "65536" : marker ? "1" : pattern.substr(j, 1);
    sample.line += fill;
    sample.from.insert(sample.from.end(), fill.size(), j);
  }
  return sample;
}

// Where an operand of the sample line comes from.
struct OperandSource {
  std::string_view text;
  std::optional<std::size_t> fill;  // the marker whose "1" it holds, if any
  std::size_t pattern_at;           // the marker's, or the first fixed character's
  bool certain = false;             // fixed, and fixed for every line the pattern matches
};

std::vector<OperandSource> operand_sources(const Sample& sample, std::size_t prefix_length) {
  std::vector<OperandSource> sources;
  for (int n = 1;; ++n) {
    std::optional<std::string_view> operand = extract_operand(sample.line, n);
    if (!operand) return sources;
    std::size_t from = static_cast<std::size_t>(operand->data() - sample.line.data());
    std::size_t to = from + operand->size();
    OperandSource source{*operand, std::nullopt, sample.from[from]};
    for (std::size_t m = 0; m < sample.fills.size() && !source.fill; ++m) {
      if (sample.fills[m].from >= from && sample.fills[m].from < to) {
        source.fill = m;
        source.pattern_at = sample.fills[m].pattern_at;
      }
    }
    source.certain = !source.fill && to < prefix_length;
    sources.push_back(source);
  }
}

std::string count_of(std::size_t n, std::string_view what) {
  if (n == 0) return "no " + std::string(what);
  return std::to_string(n) + " " + std::string(what) + (n > 1 ? "s" : "");
}

std::string field_name(std::string_view encoding, const TemplateField& field) {
  return "the template's " + quoted(encoding.substr(field.at, 1)) + " (" + column_of(field.at) + ")";
}

std::string marker_name(std::string_view pattern, std::size_t at) {
  return "the " + quoted(pattern.substr(at, 1)) + " at pattern " + column_of(at);
}

void report_fixed(const TableEntry& entry, const TemplateField& field, std::size_t ordinal,
                  const OperandSource& source, const Sample& sample, Findings& findings) {
  std::string_view pattern = entry.pattern;
  std::string text = field_name(entry.encoding, field) + " takes operand " + std::to_string(ordinal + 1) +
                     ", which is the fixed " + quoted(source.text) + " at pattern " + column_of(source.pattern_at) +
                     ", not a marker's operand";
  if (ordinal < sample.fills.size()) {
    text += "; it probably means " + marker_name(pattern, sample.fills[ordinal].pattern_at);
    text += entry.origin.extended ? " (write '~' before it to step over the fixed operand)"
                                  : " (in a file declared '*tolvar: extended', a '~' before it steps over the fixed "
                                    "operand)";
  }
  findings.add(CheckKind::fixed_operand, entry, text);
  findings.all().back().operand_number = static_cast<int>(ordinal + 1);
  findings.all().back().operand_text = std::string(source.text);
}

}  // namespace

void check_operands(const TableEntry& entry, Findings& findings) {
  std::string_view pattern = entry.pattern;
  std::string_view encoding = entry.encoding;
  std::vector<TemplateField> fields = template_fields(encoding, entry.origin.extended);
  std::vector<const TemplateField*> takers;
  for (const TemplateField& field : fields) {
    if (field.takes_operand()) takers.push_back(&field);
  }
  bool extended = entry.origin.extended;
  Sample sample = sample_of(pattern, extended);
  std::size_t first_marker = 0;
  while (first_marker < pattern.size() && !is_pattern_marker(pattern[first_marker], extended)) ++first_marker;
  std::vector<OperandSource> sources = operand_sources(sample, first_marker);
  bool fixed_told = false;
  for (std::size_t k = 0; k < takers.size() && k < sources.size(); ++k) {
    if (takers[k]->kind != TemplateField::Kind::operand || !sources[k].certain) continue;
    report_fixed(entry, *takers[k], k, sources[k], sample, findings);
    fixed_told = true;
  }
  if (match_pattern(pattern, sample.line, extended) == 0) return;  // the plain line does not match: nothing to tell of it
  if (takers.size() > sources.size()) {
    findings.add(CheckKind::missing_operand, entry,
                 "the template takes " + count_of(takers.size(), "operand") + ", but a line such as " +
                     quoted(sample.line) + " holds " + (sources.empty() ? "none" : "only " + std::to_string(sources.size())) +
                     ": assembling it ends with 'Missing operand'");
  }
  for (std::size_t k = 0; k < takers.size() && k < sources.size(); ++k) {
    const OperandSource& source = sources[k];
    bool byte_field = encoding[takers[k]->at] == '#' || takers[k]->is_signed_byte(encoding);
    if (!byte_field || !source.fill || pattern[source.pattern_at] != '$') continue;
    findings.add(CheckKind::byte_label, entry,
                 field_name(encoding, *takers[k]) + " takes the operand of " + marker_name(pattern, source.pattern_at) +
                     ", which matches labels too: a label there ends the run with 'Cannot convert label to byte'");
  }
  for (std::size_t k = 0; k < takers.size() && k < sources.size(); ++k) {
    const OperandSource& source = sources[k];
    char field = encoding[takers[k]->at];
    if ((field != '$' && field != '%') || !source.fill || pattern[source.pattern_at] != '#') continue;
    findings.add(CheckKind::word_from_byte, entry,
                 field_name(encoding, *takers[k]) + " places a word, but it takes the operand of " +
                     marker_name(pattern, source.pattern_at) +
                     ", which matches only numbers that fit a byte: a line with a label or a wider value there "
                     "never matches (write '$' in the pattern)");
  }
  if (fixed_told) return;
  for (std::size_t k = takers.size(); k < sources.size(); ++k) {
    if (!sources[k].fill) continue;
    findings.add(CheckKind::unused_operand, entry,
                 "the operand of " + marker_name(pattern, sources[k].pattern_at) +
                     " is never placed: the template takes " + count_of(takers.size(), "operand"));
  }
}

}  // namespace tolvar
