#include "table/matcher.h"

#include <array>
#include <type_traits>

#include "base/literals.h"
#include "edition.h"
#include "table/entry_index.h"
#include "table/instruction_table.h"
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

// The operand behind "<" or ">" at `index`, as a known value or nothing.
std::optional<std::int32_t> selected_value(std::string_view text, std::size_t& index, const KnownNames& names) {
  std::size_t start = index;
  if (at(text, index, '@')) {
    index = extended_name_end(text, index + 1);
    return names.value_of(text.substr(start, index - start));
  }
  if (starts_expression(text.substr(std::min(index, text.size())))) {
    scan_expression(text, index);
    return std::nullopt;
  }
  return scan_operand(text, index);
}

}  // namespace

std::int32_t scan_extended_operand(std::string_view text, std::size_t& index, const KnownNames& names) {
  if (at(text, index, '<') || at(text, index, '>')) {
    char select = text[index];
    ++index;
    std::optional<std::int32_t> value = selected_value(text, index, names);
    return value ? selected_byte(select, *value) : 0;
  }
  if (at(text, index, '@')) {
    std::size_t start = index;
    index = extended_name_end(text, index + 1);
    std::optional<std::int32_t> value = names.value_of(text.substr(start, index - start));
    return value ? *value : label_size;
  }
  return scan_operand(text, index);
}

namespace {

// The matching loop, with `scan` in the role of scan_operand.
template <typename Scan>
int match_from(std::string_view pattern, std::string_view text, Scan&& scan) {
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

// Scanning by the extended rule.
struct ExtendedScan {
  const KnownNames* names;
  std::int32_t operator()(std::string_view text, std::size_t& index) const {
    return scan_extended_operand(text, index, *names);
  }
};

template <typename Scan>
int match_with(std::string_view pattern, std::string_view text, Scan scan) {
  return match_from(pattern, text, [&](std::size_t& index) { return scan(text, index); });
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
    return MarkerScan{end, end != i && byte_marker_takes(size)};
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
    if (selection.consider(entry, match_with(entry.pattern, text, scan))) break;
  }
  return selection.chosen();
}

}  // namespace

bool byte_marker_takes(std::int32_t size) {
  auto read = static_cast<edition::ByteFitSize>(size);
  return read <= edition::byte_fit_max && read >= byte_fit_min;
}

int match_pattern(std::string_view pattern, std::string_view text) { return match_with(pattern, text, ClassicScan{}); }

int match_pattern(std::string_view pattern, std::string_view text, const KnownNames& names) {
  return match_with(pattern, text, ExtendedScan{&names});
}

const TableEntry* find_best_entry(const InstructionTable& table, std::string_view text) {
  return indexed_choice(table, text, ClassicScan{});
}

const TableEntry* find_best_entry_linear(const InstructionTable& table, std::string_view text) {
  return walked_choice(table, text, ClassicScan{});
}

const TableEntry* find_best_entry(const InstructionTable& table, std::string_view text, const KnownNames& names) {
  return indexed_choice(table, text, ExtendedScan{&names});
}

const TableEntry* find_best_entry_linear(const InstructionTable& table, std::string_view text,
                                         const KnownNames& names) {
  return walked_choice(table, text, ExtendedScan{&names});
}

}  // namespace tolvar
