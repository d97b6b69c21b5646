#include "table/matcher.h"

#include <array>
#include <deque>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/literals.h"
#include "base/long_field.h"
#include "edition.h"
#include "operand/operand_value.h"
#include "operand/primary.h"
#include "table/entry_index.h"
#include "table/instruction_table.h"
#include "table/pattern_markers.h"
#include "base/label_chars.h"

namespace tolvar {
namespace {

constexpr std::int32_t label_size = 4095;
constexpr std::int32_t byte_fit_min = -128;

bool at(std::string_view text, std::size_t index, char c) {
  return index < text.size() && text[index] == c;
}

// Steps over "$(" ... up to the balancing ")" or the end of the text.
std::int32_t scan_expression(std::string_view text, std::size_t& index) {
  index += 2;
  bool holds_label = false;
  for (int depth = 1; depth > 0 && index < text.size(); ++index) {
    char c = text[index];
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == '@') holds_label = true;
  }
  return holds_label ? label_size : 1;
}

// Each byte's value as a digit of "0123456789ABCDEF", or 16.
constexpr std::array<std::uint8_t, 256> digit_table = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 16;
    table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(digit);
  }
  return table;
}();

std::uint32_t scan_digits(std::string_view text, std::size_t& index, std::uint32_t base) {
  std::uint32_t value = 0;
  for (; index < text.size(); ++index) {
    std::uint32_t digit = digit_table[static_cast<unsigned char>(text[index])];
    if (digit >= base) break;
    value = value * base + digit;
  }
  return value;
}

}  // namespace

namespace {

// The operand scan, inlined into the walk through the index, where a call
// of its own costs about as much as a short scan.
[[gnu::always_inline]] inline std::int32_t scan_inline(std::string_view text, std::size_t& index) {
  std::size_t size = text.size();
  if (index >= size) return 0;  // nothing to step over: no digits
  bool negated = text[index] == '-';
  if (negated && ++index == size) return 0;
  char c = text[index];
  if (c == '@') {
    ++index;
    while (index < size && is_label_char(text[index])) ++index;
    return label_size;
  }
  std::uint32_t value;
  if (c == '$') {
    if (starts_expression(std::string_view(text.data() + index, size - index))) return scan_expression(text, index);
    ++index;
    value = scan_digits(text, index, 16);
  } else {
    value = scan_digits(text, index, 10);
  }
  return static_cast<std::int32_t>(negated ? 0u - value : value);
}

}  // namespace

std::int32_t scan_operand(std::string_view text, std::size_t& index) { return scan_inline(text, index); }

namespace {

// What the extended scans of one choice have in common: the names, the
// round (a later name fits a byte only in the second), and what they saw.
struct ExtendedRound {
  const KnownNames* names;
  bool later_fits_byte = false;
  // A literal too wide for a word but not for 24 bits has its own size,
  // for the table's "&" markers; without them it fits any field, as ever.
  bool long_sizes = false;
  bool saw_later = false;       // a value waited for a name not known yet
  bool saw_expression = false;  // an operand went on with an operator
  // An operand that the classic cursor does not take whole: a character,
  // "*", a binary number, "-" before anything but decimal digits.
  bool saw_new_form = false;
};

// The characters that begin a binary operator, and those that begin a
// unary one.
constexpr std::array<bool, 256> char_set(std::string_view chars) {
  std::array<bool, 256> set{};
  for (char c : chars) set[static_cast<unsigned char>(c)] = true;
  return set;
}
constexpr std::array<bool, 256> binary_starts = char_set("+-*/%<>=!&|^");
constexpr std::array<bool, 256> unary_starts = char_set("-~!");

bool continues_with_operator(std::string_view text, std::size_t i) {
  if (at(text, i, ' ')) ++i;
  return i < text.size() && binary_starts[static_cast<unsigned char>(text[i])];
}

// The size value of an evaluation: a known value is its size; one that
// waits counts as a label, but fits a byte behind "<" or ">" and in the
// second round; one at fault fits any field, so that the encoder reports
// the fault.
std::int32_t size_of(const Evaluation& e, bool selects, ExtendedRound& round) {
  if (e.known()) return e.value;
  if (e.failed()) return 0;
  round.saw_later = true;
  return selects || round.later_fits_byte ? 0 : label_size;
}

// The one reading of an operand: a primary, "-" before one, or "<" or ">"
// before either; kind none where no primary stands.
struct SingleReading {
  char select = '\0';
  bool negated = false;
  std::size_t start = 0;  // the primary's
  Primary primary;
};

// Steps `index` over the reading; notes in the round whether an operator
// goes on behind it (full build).
[[gnu::always_inline]] inline SingleReading single_reading(std::string_view text, std::size_t& index,
                                                           ExtendedRound& round) {
  SingleReading reading;
  // A "-" of the pattern right before the operand joins it ("(IX-$10)"),
  // which the classic cursor does only for decimal digits.
  bool after_minus = index > 0 && text[index - 1] == '-' && index < text.size() && !(text[index] >= '0' && text[index] <= '9');
  if (after_minus) round.saw_new_form = true;
  if (at(text, index, '<') || at(text, index, '>')) reading.select = text[index++];
  reading.start = index;
  reading.primary = primary_at(text, index);
  if (reading.primary.kind == PrimaryKind::none && at(text, index, '-')) {
    Primary behind = primary_at(text, index + 1);
    if (behind.kind != PrimaryKind::none && behind.kind != PrimaryKind::constant_expression) {
      reading.primary = behind;
      reading.negated = true;
      ++reading.start;
    }
  }
  if (reading.primary.kind == PrimaryKind::none) {
    // "~", "!" or "-" before something else: an expression.
    if (edition::has_expressions && index < text.size() && unary_starts[static_cast<unsigned char>(text[index])]) {
      round.saw_expression = true;
    }
    return reading;
  }
  index = reading.primary.end;
  if (edition::has_expressions && continues_with_operator(text, index)) round.saw_expression = true;
  PrimaryKind kind = reading.primary.kind;
  if (kind == PrimaryKind::character || kind == PrimaryKind::here || reading.negated || text[reading.start] == '%') {
    round.saw_new_form = true;
  }
  return reading;
}

std::int32_t scan_single(std::string_view text, std::size_t& index, ExtendedRound& round) {
  SingleReading reading = single_reading(text, index, round);
  const Primary& p = reading.primary;
  if (p.kind == PrimaryKind::none) return 0;
  if (p.kind == PrimaryKind::constant_expression) {
    bool holds_label = text.substr(reading.start, index - reading.start).find('@') != std::string_view::npos;
    return reading.select ? 0 : holds_label ? label_size : 1;
  }
  bool plain = !reading.select && !reading.negated;
  if (plain && p.kind == PrimaryKind::name) {
    // As primary_value gives it, without building an evaluation.
    std::optional<std::int32_t> value = round.names->value_of(text.substr(reading.start, index - reading.start));
    if (value) return *value;
    round.saw_later = true;
    return round.later_fits_byte ? 0 : label_size;
  }
  if (plain && p.kind == PrimaryKind::number && text[reading.start] != '%' && text[reading.start] != '-') {
    // Every character up to the end is a digit of the table ("1A" is 20).
    std::size_t i = reading.start;
    std::uint32_t base = text[i] == '$' ? 16 : 10;
    if (base == 16) ++i;
    std::uint32_t bits = 0;
    for (; i < index; ++i) bits = bits * base + digit_table[static_cast<unsigned char>(text[i])];
    auto value = static_cast<std::int32_t>(bits);
    // A literal out of range fits any field: the encoder reports it.
    if (value > literal_max || value < literal_min) {
      bool long_size = round.long_sizes && value <= long_field_max && value >= long_field_min;
      return long_size ? value : 0;
    }
    return static_cast<edition::Literal>(value);
  }
  Evaluation e = primary_value(text, reading.start, p, *round.names);
  if (e.failed() && round.long_sizes && p.kind == PrimaryKind::number && !reading.select) {
    // "-40000", "-$9C40": the size a 24-bit field's literal has.
    std::size_t from = reading.negated ? reading.start - 1 : reading.start;
    std::optional<Evaluation> wide = wide_number(text.substr(from, index - from));
    if (wide && wide->known()) return wide->value;
  }
  if (reading.negated && e.known()) e.value = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(e.value));
  if (reading.select && e.known()) e.value = selected_byte(reading.select, e.value);
  return size_of(e, reading.select != '\0', round);
}

// Every reading of the operand at each place of one text, made once: in
// the full build an expression's every end, each with its own value.
class EndsScanner {
 public:
  EndsScanner(std::string_view text, ExtendedRound& round) : text_(text), round_(round) {}

  const std::vector<MarkerScan>& operator()(std::size_t i) {
    for (const Readings& readings : cache_) {
      if (readings.at == i) return readings.scans;
    }
    cache_.push_back(Readings{i, read(i)});
    return cache_.back().scans;
  }

 private:
  struct Readings {
    std::size_t at;
    std::vector<MarkerScan> scans;
  };
  std::vector<MarkerScan> read(std::size_t i) {
    std::vector<MarkerScan> scans;
    bool selects = at(text_, i, '<') || at(text_, i, '>');
    std::vector<std::size_t> ends;
    if constexpr (edition::has_expressions) edition::operand_expression_ends(text_, selects ? i + 1 : i, ends, false);
    if (ends.empty()) {
      std::size_t end = i;
      std::int32_t size = scan_single(text_, end, round_);
      scans.push_back(MarkerScan{end, end != i && byte_marker_takes(size), end != i && long_marker_takes(size)});
      return scans;
    }
    for (std::size_t end : ends) {
      std::string_view piece = text_.substr(i, end - i);
      Evaluation e = evaluate_operand(piece, *round_.names);
      if (e.failed() && round_.long_sizes) {
        // A literal as wide as a 24-bit field's.
        if (std::optional<Evaluation> wide = wide_number(piece); wide && wide->known()) e = *wide;
      }
      std::int32_t size = size_of(e, selects, round_);
      scans.push_back(MarkerScan{end, byte_marker_takes(size), long_marker_takes(size)});
    }
    return scans;
  }

  std::string_view text_;
  ExtendedRound& round_;
  std::deque<Readings> cache_;  // references into it stay valid as it grows
};

// The plain rule over every reading: the score of the pattern's match from
// pattern[j] and text[i], 0 for none; `taken` (if given) receives the
// marker operands of the first match, shortest readings first.
int match_readings(std::string_view pattern, bool extended, std::size_t j, std::string_view text, std::size_t i,
                   EndsScanner& scanner, MarkerOperands* taken) {
  int count = 0;
  for (;; ++j) {
    bool pattern_done = j == pattern.size();
    bool text_done = i == text.size();
    if (pattern_done && text_done) return count + 1;
    if (pattern_done || text_done) return 0;
    char c = pattern[j];
    if (!is_pattern_marker(c, extended)) {
      if (c != text[i]) return 0;
      ++i;
      continue;
    }
    std::vector<MarkerScan> readings = scanner(i);
    for (const MarkerScan& reading : readings) {
      if (c == '#' && !reading.byte_fits) continue;
      if (c == long_pattern_marker && !reading.long_fits) continue;
      if (taken) taken->add(i, reading.end - i);
      int rest = match_readings(pattern, extended, j + 1, text, reading.end, scanner, taken);
      if (rest > 0) return count + marker_score(c) + rest;
      if (taken) taken->drop_last();
    }
    return 0;
  }
}

}  // namespace

std::int32_t scan_extended_operand(std::string_view text, std::size_t& index, const KnownNames& names) {
  ExtendedRound round{&names};
  return scan_single(text, index, round);
}

namespace {

// The matching loop, with `scan` in the role of scan_operand.
template <typename Scan>
int match_from(std::string_view pattern, bool extended, std::string_view text, Scan&& scan) {
  std::size_t i = 0;
  int count = 0;
  for (std::size_t j = 0;; ++j) {
    bool pattern_done = j == pattern.size();
    bool text_done = i == text.size();
    if (pattern_done && text_done) return count + 1;
    if (pattern_done || text_done) return 0;
    if (pattern[j] == '#') {
      std::size_t before = i;
      if (!byte_marker_takes(scan(i)) || i == before) return 0;
      count += 1;
    } else if (pattern[j] == '$') {
      scan(i);
      count += 2;
    } else if (is_long_pattern_marker(pattern[j], extended)) {
      std::size_t before = i;
      if (!long_marker_takes(scan(i)) || i == before) return 0;
      count += 1;
    } else if (pattern[j] != text[i]) {
      return 0;
    } else {
      ++i;
    }
  }
}

// The two-candidate rule over the matching entries in search order: a
// marker-free match wins at once, otherwise the lower score of the first two
// matches wins, the first on a tie.
class Selection {
 public:
  // True once the choice is made.
  bool consider(const TableEntry& entry, int score) {
    if (score == 0) return false;
    if (score == 1 || (chosen_ && score < chosen_score_)) {
      chosen_ = &entry;
      return true;
    }
    if (chosen_) return true;
    chosen_ = &entry;
    chosen_score_ = score;
    return false;
  }
  const TableEntry* chosen() const { return chosen_; }

 private:
  const TableEntry* chosen_ = nullptr;
  int chosen_score_ = 0;
};

// The first two matching entries in search order, from matches found in
// any order. The walked rule (a marker-free match wins at once, otherwise
// the second match wins only with a lower score than the first) comes to
// this: of the first two matches the lower score wins, the first on a tie,
// since no score is lower than a marker-free match's 1.
class FirstTwoMatches {
 public:
  // The entries of one node of the index (at least one), in search order:
  // a third is never among the first two.
  [[gnu::always_inline]] void operator()(const IndexedEntry* entries, std::uint32_t count) {
    note(&entries[0]);
    if (count > 1) note(&entries[1]);
  }
  const TableEntry* chosen() const { return second_.score < first_.score ? second_.entry : first_.entry; }

 private:
  [[gnu::always_inline]] void note(const IndexedEntry* entry) {
    if (entry->rank < first_.rank) {
      second_ = first_;
      first_ = *entry;
    } else if (entry->rank < second_.rank) {
      second_ = *entry;
    }
  }
  // Until two matches are noted: a rank and a score that never win, and
  // no entry.
  IndexedEntry first_{UINT32_MAX, UINT32_MAX, nullptr};
  IndexedEntry second_{UINT32_MAX, UINT32_MAX, nullptr};
};

// Scanning by the classic rule.
struct ClassicScan {
  [[gnu::always_inline]] std::int32_t operator()(std::string_view text, std::size_t& index) const {
    return scan_inline(text, index);
  }
};

// Scanning by the extended rule, one reading of each operand.
struct ExtendedScan {
  ExtendedRound* round;
  std::int32_t operator()(std::string_view text, std::size_t& index) const {
    return scan_single(text, index, *round);
  }
};

// FirstTwoMatches for a walk that may come to an entry more than once.
class FirstTwoDistinct {
 public:
  void operator()(const IndexedEntry* entries, std::uint32_t count) {
    // A node's entries are in search order: a third is never among the
    // first two.
    for (std::uint32_t k = 0; k < count && k < 2; ++k) note(entries[k]);
  }
  const TableEntry* chosen() const {
    if (noted_count_ == 0) return nullptr;
    if (noted_count_ == 1) return noted_[0].entry;
    return noted_[1].score < noted_[0].score ? noted_[1].entry : noted_[0].entry;
  }

 private:
  void note(const IndexedEntry& entry) {
    for (std::size_t k = 0; k < noted_count_; ++k) {
      if (noted_[k].rank == entry.rank) return;
    }
    if (noted_count_ < 2) {
      noted_[noted_count_++] = entry;
    } else if (entry.rank < noted_[1].rank) {
      noted_[1] = entry;
    } else {
      return;
    }
    if (noted_count_ == 2 && noted_[1].rank < noted_[0].rank) std::swap(noted_[0], noted_[1]);
  }
  std::array<IndexedEntry, 2> noted_{};
  std::size_t noted_count_ = 0;
};

template <typename Scan>
int match_with(std::string_view pattern, bool extended, std::string_view text, Scan scan) {
  return match_from(pattern, extended, text, [&](std::size_t& index) { return scan(text, index); });
}

// What the walk asks at a marker. Inlined there: a call of its own costs
// as much as a short scan.
template <typename Scan>
struct MarkerScanner {
  std::string_view text;
  Scan scan;
  [[gnu::always_inline]] MarkerScan operator()(std::size_t i) const {
    std::size_t end = i;
    std::int32_t size = scan(text, end);
    return MarkerScan{end, end != i && byte_marker_takes(size), end != i && long_marker_takes(size)};
  }
};

// The walk through the index, in a function of its own: its frame (the
// waiting places, the registers it saves) is paid only by the lines that
// walk, not by those whose choice is kept.
template <typename Scan>
[[gnu::noinline]] const TableEntry* walked_index_choice(const EntryIndex& index, std::string_view text, Scan scan) {
  MarkerScanner<Scan> scan_marker{text, scan};
  FirstTwoMatches matches;
  index.for_each_match(text, scan_marker, matches);
  return matches.chosen();
}

// The kept choice of a text short enough to have one, or the walk's.
[[gnu::noinline]] const TableEntry* kept_or_walked_choice(const EntryIndex& index, std::string_view text) {
  const TableEntry** kept = index.kept_choice(text);
  if (!kept) return walked_index_choice(index, text, ClassicScan{});
  if (!*kept) *kept = walked_index_choice(index, text, ClassicScan{});
  return *kept;
}

template <typename Scan>
const TableEntry* indexed_choice(const InstructionTable& table, std::string_view text, Scan scan) {
  const EntryIndex& index = table.search_index();
  // Known names change as labels are defined: only the classic choice is kept.
  if constexpr (std::is_same_v<Scan, ClassicScan>) {
    if (index.may_keep_choice(text)) return kept_or_walked_choice(index, text);
  }
  return walked_index_choice(index, text, scan);
}

template <typename Scan>
const TableEntry* walked_choice(const InstructionTable& table, std::string_view text, Scan scan) {
  Selection selection;
  for (std::size_t rank = 0; rank < table.size(); ++rank) {
    const TableEntry& entry = table.in_search_order(rank);
    if (selection.consider(entry, match_with(entry.pattern, entry.origin.extended, text, scan))) break;
  }
  return selection.chosen();
}

}  // namespace

bool byte_marker_takes(std::int32_t size) {
  auto read = static_cast<edition::ByteFitSize>(size);
  return read <= edition::byte_fit_max && read >= byte_fit_min;
}

int match_pattern(std::string_view pattern, std::string_view text, bool extended) {
  return match_with(pattern, extended, text, ClassicScan{});
}

int match_pattern(std::string_view pattern, std::string_view text, const KnownNames& names, bool later_fits_byte,
                  bool extended) {
  ExtendedRound round{&names, later_fits_byte, extended && holds_long_marker(pattern)};
  EndsScanner scanner(text, round);
  return match_readings(pattern, extended, 0, text, 0, scanner, nullptr);
}

const TableEntry* find_best_entry(const InstructionTable& table, std::string_view text) {
  return indexed_choice(table, text, ClassicScan{});
}

const TableEntry* find_best_entry_linear(const InstructionTable& table, std::string_view text) {
  return walked_choice(table, text, ClassicScan{});
}

namespace {

// The walk through the index over every reading of each operand.
const TableEntry* readings_choice(const EntryIndex& index, std::string_view text, ExtendedRound& round) {
  EndsScanner scanner(text, round);
  FirstTwoDistinct matches;
  index.for_each_match_of_ends(text, scanner, matches);
  return matches.chosen();
}

const TableEntry* extended_round(const InstructionTable& table, std::string_view text, ExtendedRound& round) {
  bool expression = round.saw_expression;
  if (!expression) {
    const TableEntry* chosen = indexed_choice(table, text, ExtendedScan{&round});
    if (!round.saw_expression) return chosen;
  }
  return readings_choice(table.search_index(), text, round);
}

const TableEntry* linear_round(const InstructionTable& table, std::string_view text, ExtendedRound& round) {
  EndsScanner scanner(text, round);
  Selection selection;
  for (std::size_t rank = 0; rank < table.size(); ++rank) {
    const TableEntry& entry = table.in_search_order(rank);
    if (selection.consider(entry, match_readings(entry.pattern, entry.origin.extended, 0, text, 0, scanner, nullptr)))
      break;
  }
  return selection.chosen();
}

// The first round, then the second where a later name may have kept every
// entry from matching.
template <typename Round>
ExtendedChoice extended_choice(const InstructionTable& table, std::string_view text, const KnownNames& names,
                               Round round_choice) {
  ExtendedRound round{&names};
  round.long_sizes = table.holds_long_markers();
  const TableEntry* chosen = round_choice(table, text, round);
  if (!chosen && round.saw_later) {
    round.later_fits_byte = true;
    chosen = round_choice(table, text, round);
  }
  return ExtendedChoice{chosen, !round.saw_expression && !round.saw_new_form, round.later_fits_byte};
}

}  // namespace

ExtendedChoice find_extended_choice(const InstructionTable& table, std::string_view text, const KnownNames& names) {
  return extended_choice(table, text, names, extended_round);
}

const TableEntry* find_best_entry(const InstructionTable& table, std::string_view text, const KnownNames& names) {
  return find_extended_choice(table, text, names).entry;
}

const TableEntry* find_best_entry_linear(const InstructionTable& table, std::string_view text,
                                         const KnownNames& names) {
  return extended_choice(table, text, names, linear_round).entry;
}

namespace {

// The marker operands by one reading of each operand, which is every
// reading while no operand goes on with an operator. Values play no part:
// the pattern is known to match.
bool single_reading_operands(std::string_view pattern, bool extended, std::string_view text, ExtendedRound& round,
                             MarkerOperands& taken) {
  std::size_t i = 0;
  for (std::size_t j = 0;; ++j) {
    bool pattern_done = j == pattern.size();
    bool text_done = i == text.size();
    if (pattern_done && text_done) return true;
    if (pattern_done || text_done) return false;
    char c = pattern[j];
    if (!is_pattern_marker(c, extended)) {
      if (c != text[i]) return false;
      ++i;
      continue;
    }
    std::size_t before = i;
    single_reading(text, i, round);
    if (c != '$' && i == before) return false;
    taken.add(before, i - before);
  }
}

}  // namespace

// One object returned on every path, so that it is built in place.
MarkerOperands marker_operands(std::string_view pattern, std::string_view text, const KnownNames& names,
                              bool extended) {
  ExtendedRound round{&names};
  round.long_sizes = extended && holds_long_marker(pattern);
  MarkerOperands taken;
  bool matched = single_reading_operands(pattern, extended, text, round, taken);
  if (!round.saw_expression) {
    if (!matched) taken.clear();
    return taken;
  }
  for (bool later_fits_byte : {false, true}) {
    round.later_fits_byte = later_fits_byte;
    EndsScanner scanner(text, round);
    taken.clear();
    if (match_readings(pattern, extended, 0, text, 0, scanner, &taken) > 0) return taken;
  }
  taken.clear();
  return taken;
}

}  // namespace tolvar
