#include "table/nearest_entries.h"

#include <algorithm>
#include <unordered_map>

#include "table/instruction_table.h"
#include "table/match_trace.h"
#include "table/matcher.h"

namespace tolvar {
namespace {

// The pattern's characters before its first space or marker.
std::size_t mnemonic_length(std::string_view pattern) { return std::min(pattern.find_first_of(" #$"), pattern.size()); }

// Where the pattern and the line part, an operand too wide for a byte
// stepped over like any other: `whole` when nothing else keeps them apart.
struct Agreement {
  std::size_t pattern_at;
  std::size_t text_at;
  bool whole;
};

Agreement agreement_of(std::string_view pattern, bool extended, std::string_view text, MatchTrace trace) {
  std::size_t pattern_from = 0;
  std::size_t text_from = 0;
  while (trace.operand_failed()) {
    pattern_from += trace.pattern_at + 1;
    text_from = static_cast<std::size_t>(trace.operand.data() - text.data()) + trace.operand.size();
    trace = trace_match(pattern.substr(pattern_from), text.substr(text_from), extended);
  }
  if (trace.score > 0) return {pattern.size(), text.size(), true};
  return {pattern_from + trace.pattern_at, text_from + trace.text_at, false};
}

// The fewest characters to change, add or drop so that the rest of a
// pattern matches the line from a place on; a marker stands for the operand
// found there ("$" also for none), and costs one more when it is a "#" whose
// operand does not fit a byte.
class RestDistance {
 public:
  explicit RestDistance(std::string_view text)
      : text_(text), operand_end_(text.size() + 1), fits_byte_(text.size() + 1), next_(text.size() + 1),
        row_(text.size() + 1) {
    for (std::size_t i = 0; i <= text.size(); ++i) {
      std::size_t end = i;
      fits_byte_[i] = byte_marker_takes(scan_operand(text, end));
      operand_end_[i] = end;
    }
  }

  std::size_t operator()(std::string_view pattern, std::size_t from) {
    std::size_t text_end = text_.size();
    for (std::size_t i = from; i <= text_end; ++i) next_[i] = text_end - i;
    for (std::size_t j = pattern.size(); j-- > 0;) {
      row_[text_end] = pattern.size() - j;
      for (std::size_t i = text_end; i-- > from;) row_[i] = cell(pattern[j], i);
      std::swap(next_, row_);
    }
    return next_[from];
  }

 private:
  // The cost from pattern character c on, at line place i: `next_` holds
  // the row of the pattern character after c, `row_` this row after i.
  std::size_t cell(char c, std::size_t i) const {
    std::size_t best = 1 + std::min(next_[i], row_[i + 1]);
    if (c == '#' || c == '$') {
      std::size_t end = operand_end_[i];
      if (end > i) best = std::min(best, next_[end] + (c == '#' && !fits_byte_[i] ? 1 : 0));
      if (c == '$') best = std::min(best, next_[i]);
      return std::min(best, 1 + next_[i + 1]);
    }
    return std::min(best, (c == text_[i] ? 0 : 1) + next_[i + 1]);
  }

  std::string_view text_;
  std::vector<std::size_t> operand_end_;
  std::vector<bool> fits_byte_;
  std::vector<std::size_t> next_;
  std::vector<std::size_t> row_;
};

struct Ranked {
  std::size_t reach;  // how far the agreement reaches; past the line's end for a whole one
  std::size_t distance;
  const TableEntry* entry;
};

// Closer first; of two alike, the one met first (searched first).
bool closer(const Ranked& a, const Ranked& b) {
  if (a.reach != b.reach) return a.reach > b.reach;
  return a.distance < b.distance;
}

}  // namespace

NearEntries nearest_entries(const InstructionTable& table, std::string_view text, std::size_t most,
                            const std::function<bool(const MatchTrace&)>& wanted) {
  RestDistance rest_distance(text);
  // Copies of one pattern are many in some tables: each is measured once.
  std::unordered_map<std::string_view, std::size_t> distances;
  std::vector<Ranked> nearest;
  std::size_t near = 0;
  for (const TableEntry& entry : table.search_order()) {
    std::string_view pattern = entry.pattern;
    MatchTrace trace = trace_match(pattern, text, entry.origin.extended);
    if (trace.score > 0 || (wanted && !wanted(trace))) continue;
    Agreement agreement = agreement_of(pattern, entry.origin.extended, text, trace);
    if (agreement.pattern_at < mnemonic_length(pattern)) continue;
    ++near;
    Ranked ranked{agreement.whole ? text.size() + 1 : agreement.text_at, 0, &entry};
    if (nearest.size() == most && (most == 0 || ranked.reach < nearest.back().reach)) continue;
    auto [known, measured] = distances.try_emplace(pattern, 0);
    if (measured) known->second = rest_distance(pattern.substr(agreement.pattern_at), agreement.text_at);
    ranked.distance = known->second;
    if (nearest.size() == most && !closer(ranked, nearest.back())) continue;
    nearest.insert(std::upper_bound(nearest.begin(), nearest.end(), ranked, closer), ranked);
    if (nearest.size() > most) nearest.pop_back();
  }
  NearEntries result;
  for (const Ranked& ranked : nearest) result.nearest.push_back({ranked.entry, ranked.reach > text.size()});
  result.more = near - result.nearest.size();
  return result;
}

}  // namespace tolvar
