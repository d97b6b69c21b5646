// Properties that hold the table tools to the assembler itself, over seeded
// random patterns, templates, tables and lines:
// - trace_match gives match_pattern's score, and a failure exactly when the
//   score is 0;
// - template_fields cuts a template the way emit_encoding walks it (the
//   bytes each field places, and the operand each marker takes);
// - an entry that --check calls never chosen is never chosen for a line,
//   a marker-free entry that it does not call so is chosen for its own
//   line, and a field it says takes a fixed operand takes that operand in
//   every line that assembles;
// - the near entries of a line that nothing matches match it not, those
//   said to miss only by a byte operand match it with every "#" read as
//   "$", and a shorter list is the start of a longer one, with the same
//   count of near entries in all.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "codegen/encoder.h"
#include "codegen/operands.h"
#include "source/assembly.h"
#include "table/match_trace.h"
#include "table/matcher.h"
#include "table/nearest_entries.h"
#include "table/template_fields.h"
#include "table_authoring/table_check.h"

namespace tolvar {
namespace {

class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}
  std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine_); }
  std::string text_over(std::string_view alphabet, std::size_t length) {
    std::string text;
    for (std::size_t k = 0; k < length; ++k) text += alphabet[below(alphabet.size())];
    return text;
  }
  template <typename T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  std::mt19937 engine_;
};

constexpr std::string_view operand_spellings[] = {"",   "5",  "255",  "300",  "$FF", "-1",  "-",
                                                  "@L", "1A", "$(1)", "-$10", "$(@L)", "127", "-128"};

// A line of the pattern, its markers written as operands of every form.
std::string line_from(Random& random, std::string_view pattern) {
  std::string line;
  for (char c : pattern) line += (c == '#' || c == '$') ? std::string(random.pick(operand_spellings)) : std::string(1, c);
  if (random.below(8) == 0) line += random.text_over("A,1", 1);
  return line;
}

TEST(TableToolsProperty, TraceMatchScoresAsTheMatcher) {
  Random random(20240713);
  int matched = 0;
  for (int k = 0; k < 200000; ++k) {
    std::string pattern = random.text_over("AB ,(1-#$", random.below(8));
    std::string text = random.below(2) ? line_from(random, pattern) : random.text_over("AB ,(1-$@F9", random.below(9));
    MatchTrace trace = trace_match(pattern, text);
    int score = match_pattern(pattern, text);
    ASSERT_EQ(trace.score, score) << testing::PrintToString(pattern) << " on " << testing::PrintToString(text);
    ASSERT_EQ(trace.failure == MatchTrace::Failure::none, score > 0) << testing::PrintToString(pattern);
    ASSERT_EQ(failure_reason(trace, pattern, text).empty(), score > 0) << testing::PrintToString(pattern);
    if (score > 0) ++matched;
  }
  EXPECT_GT(matched, 20000);
}

TEST(TableToolsProperty, TemplateFieldsAreWhatTheInterpreterPlaces) {
  Random random(7);
  const std::string line = "X 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16";
  for (int k = 0; k < 20000; ++k) {
    std::string encoding = random.text_over("0123456789ABCDEFabcG #$%^~+.\r,", random.below(16));
    bool extended = random.below(2) == 0;
    TableEntry entry{encoding, encoding, EntryOrigin{0, extended, 1}};
    Assembly run;
    run.settings.origin = 0;  // every "^" field in reach of its operand
    std::int32_t end = emit_encoding(run, run.fixups, entry, 0, line);
    std::int32_t position = 0;
    int operand = 0;
    for (const TemplateField& field : template_fields(encoding, extended)) {
      if (field.takes_operand()) ++operand;
      if (field.kind == TemplateField::Kind::operand && std::string_view("#$+").find(encoding[field.at]) != std::string_view::npos) {
        ASSERT_EQ(run.image.at(position), operand) << testing::PrintToString(encoding);
      }
      position += field.bytes(encoding);
    }
    ASSERT_EQ(end, position) << testing::PrintToString(encoding) << (extended ? " extended" : "");
  }
}

// Small tables whose entries share their shapes, so that entries cover and
// shadow one another, with fixed digits and minus signs among the patterns.
struct RandomTable {
  InstructionTable table;
  std::vector<std::string> patterns;
};

RandomTable random_table(Random& random) {
  RandomTable made;
  made.table.add_builtin_directives();
  std::uint16_t file = made.table.add_data_file("t.dat");
  std::size_t entries = 1 + random.below(12);
  for (std::size_t k = 0; k < entries; ++k) {
    std::string pattern;
    if (k > 0 && random.below(2) == 0) {
      pattern = made.patterns[random.below(k)];
      for (char& c : pattern) {
        if ((c == '#' || c == '$') && random.below(2) == 0) c = c == '#' ? '$' : '#';
      }
    } else {
      pattern = random.text_over("AR1-,#$", 1 + random.below(5));
    }
    made.patterns.push_back(pattern);
    std::string encoding = random.text_over("0C #$~", random.below(6));
    made.table.add_table_entry(pattern, encoding, EntryOrigin{file, random.below(3) == 0, static_cast<std::uint32_t>(k + 1)});
  }
  return made;
}

const TableEntry* entry_on_line(const InstructionTable& table, std::uint32_t line) {
  for (std::size_t rank = 0; rank < table.size(); ++rank) {
    const TableEntry& entry = table.in_search_order(rank);
    if (entry.origin.file == 0 && entry.origin.line == line) return &entry;
  }
  return nullptr;
}

TEST(TableToolsProperty, NeverChosenAndFixedOperandHoldForEveryLineThatAssembles) {
  Random random(31337);
  int assembled = 0;
  int never_chosen = 0;
  int fixed_lines = 0;
  for (int table_case = 0; table_case < 3000; ++table_case) {
    RandomTable made = random_table(random);
    std::set<const TableEntry*> unchosen;
    std::map<const TableEntry*, std::vector<const Finding*>> fixed;
    std::vector<Finding> findings = check_table(made.table, {}, "//");
    for (const Finding& finding : findings) {
      const TableEntry* entry = entry_on_line(made.table, finding.line);
      if (finding.kind == CheckKind::shadowed || finding.kind == CheckKind::never_chosen) unchosen.insert(entry);
      if (finding.kind == CheckKind::fixed_operand) fixed[entry].push_back(&finding);
    }
    never_chosen += static_cast<int>(unchosen.size());
    // A marker-free pattern matches one line: the tools know whether it wins.
    for (std::size_t rank = 0; rank < made.table.size(); ++rank) {
      const TableEntry& entry = made.table.in_search_order(rank);
      if (made.table.is_directive(&entry) || entry.pattern.find_first_of("#$") != std::string::npos) continue;
      bool chosen = find_best_entry(made.table, entry.pattern) == &entry;
      ASSERT_NE(chosen, unchosen.count(&entry) > 0) << "table case " << table_case << ", " << entry.pattern;
    }
    for (int line_case = 0; line_case < 30; ++line_case) {
      std::string line = line_from(random, made.patterns[random.below(made.patterns.size())]);
      const TableEntry* chosen = find_best_entry(made.table, line);
      if (!chosen || made.table.is_directive(chosen)) continue;
      Assembly run;
      try {
        emit_encoding(run, run.fixups, *chosen, 0, line);
      } catch (const FatalError&) {
        continue;
      }
      ++assembled;
      ASSERT_EQ(unchosen.count(chosen), 0u) << "table case " << table_case << ": " << line << " chose " << chosen->pattern;
      for (const Finding* finding : fixed[chosen]) {
        ++fixed_lines;
        ASSERT_EQ(extract_operand(line, finding->operand_number), finding->operand_text)
            << "table case " << table_case << ": " << line << " with " << chosen->pattern;
      }
    }
  }
  EXPECT_GT(assembled, 10000);
  EXPECT_GT(never_chosen, 500);
  EXPECT_GT(fixed_lines, 300);
}

TEST(TableToolsProperty, NearEntriesMissTheLineAndOnlyTheBoundCutsTheirList) {
  Random random(4711);
  int listed = 0;
  int but_for_bytes = 0;
  for (int table_case = 0; table_case < 3000; ++table_case) {
    RandomTable made = random_table(random);
    std::string line = random.below(2) ? line_from(random, made.patterns[random.below(made.patterns.size())])
                                       : random.text_over("AR1-,$@5 ", random.below(9));
    NearEntries all = nearest_entries(made.table, line, made.table.size());
    for (const NearEntry& near : all.nearest) {
      ++listed;
      ASSERT_EQ(match_pattern(near.entry->pattern, line), 0) << near.entry->pattern << " on " << line;
      if (!near.but_for_bytes) continue;
      ++but_for_bytes;
      std::string relaxed = near.entry->pattern;
      for (char& c : relaxed) c = c == '#' ? '$' : c;
      ASSERT_GT(match_pattern(relaxed, line), 0) << near.entry->pattern << " on " << line;
    }
    std::size_t most = random.below(4);
    NearEntries few = nearest_entries(made.table, line, most);
    ASSERT_EQ(few.nearest.size() + few.more, all.nearest.size() + all.more) << "table case " << table_case;
    for (std::size_t k = 0; k < few.nearest.size(); ++k) {
      ASSERT_EQ(few.nearest[k].entry, all.nearest[k].entry) << "table case " << table_case << ", " << line;
    }
  }
  EXPECT_GT(listed, 3000);
  EXPECT_GT(but_for_bytes, 100);
}

}  // namespace
}  // namespace tolvar
