// The indexed entry choice against the plain walk of the table: random
// tables and lines, seeded, so that every run tries the same cases. The
// shapes that an index by literal prefix could get wrong come up often:
// patterns that begin with a marker, empty patterns, duplicates, patterns
// that are prefixes of others, newlines and bytes 0x80..0xFF, and lines
// that begin with an operand.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "edition.h"
#include "table/entry_index.h"
#include "table/instruction_table.h"
#include "table/matcher.h"

namespace tolvar {
namespace {

class CaseMaker {
 public:
  // `expressions`: operands are often operand expressions, and patterns
  // hold operator characters after their markers.
  explicit CaseMaker(std::uint32_t seed, bool expressions = false) : random_(seed), expressions_(expressions) {}

  // Patterns of declared files with "&" among their markers, and operands
  // too wide for a word.
  void with_long_markers() { long_markers_ = true; }
  bool coin() { return below(2) == 0; }

  std::string pattern() {
    switch (below(8)) {
      case 0:
        return "";
      case 1:
        return long_pattern();
      case 2:
        return pattern_from_line(line_text());
      default:
        return text_over(expressions_ ? "AB,()#$1-+*" : long_markers_ ? "AB ,(&#$1-" : "AB ,(\n\x80\xff#$1-", below(7));
    }
  }

  // The pattern with its markers swapped at random: an entry that matches
  // the same lines with another score, or matches fewer of them.
  std::string sibling(std::string pattern) {
    for (char& c : pattern) {
      if (is_marker(c) && below(2) == 0) c = long_markers_ && below(2) == 0 ? '&' : c == '#' ? '$' : '#';
    }
    return pattern;
  }

  // A line made from a known pattern (its markers replaced by operands)
  // half of the time, so that most lines match several entries.
  std::string line(const std::vector<std::string>& patterns) {
    if (!patterns.empty() && below(2) == 0) return line_from_pattern(patterns[below(patterns.size())]);
    return line_text();
  }

 private:
  std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

  std::string text_over(std::string_view alphabet, std::size_t length) {
    std::string text;
    for (std::size_t k = 0; k < length; ++k) text += alphabet[below(alphabet.size())];
    return text;
  }

  std::string line_text() { return text_over("AB ,()\n\x80\xff$@-19F", below(9)); }

  // Near the 30-character limit, with a shared start so that deep trie
  // paths and cut patterns occur.
  std::string long_pattern() { return "AB(" + text_over("AB#,", 24 + below(10)); }

  std::string pattern_from_line(std::string text) {
    for (char& c : text) {
      if (below(4) == 0) c = long_markers_ && below(3) == 0 ? '&' : below(2) ? '#' : '$';
    }
    return text;
  }

  std::string operand() {
    static constexpr std::string_view operands[] = {"", "5", "255", "300", "$FF", "-1", "-", "@L", "@", "$(1)", "$(@X)", "$(", "1A"};
    static constexpr std::string_view expressions[] = {
        "@L+1", "1+2*3", "'A'", "%101", "*", "-(1+2)", "@Q-@L", "~5", "2*(1+1)", "1<<2", "@X>>1", "<@L+1",
        "1+", "(1)", "@Q+1", "300-299", "1/0", "@L+@X", "-@L", "*-2", "1,2", "@L+1)", "!@Q"};
    static constexpr std::string_view wide[] = {"70000", "$123456", "-40000", "$FFFFFF", "65535", "-32768", "$1000000"};
    if (expressions_ && below(2) == 0) return std::string(expressions[below(std::size(expressions))]);
    if (long_markers_ && below(2) == 0) return std::string(wide[below(std::size(wide))]);
    return std::string(operands[below(std::size(operands))]);
  }

  std::string line_from_pattern(std::string_view pattern) {
    std::string text;
    for (char c : pattern) text += is_marker(c) ? operand() : std::string(1, c);
    if (below(6) == 0) text += text_over("A,)", 1);
    return text;
  }

  bool is_marker(char c) const { return c == '#' || c == '$' || (long_markers_ && c == '&'); }

  std::mt19937 random_;
  bool expressions_;
  bool long_markers_ = false;
};

TEST(MatcherIndex, ChoosesWhatThePlainWalkChooses) {
  CaseMaker make(20240601);
  int lines_matched = 0;
  int second_candidate_won = 0;
  for (int table_case = 0; table_case < 1000; ++table_case) {
    InstructionTable table;
    if (table_case % 3 == 0) table.add_builtin_directives();
    std::vector<std::string> patterns;
    std::size_t entries = table_case % 50;
    for (std::size_t k = 0; k < entries; ++k) {
      if (k > 0 && k % 7 == 0)
        patterns.push_back(patterns[k / 2]);
      else if (k > 0 && k % 3 == 0)
        patterns.push_back(make.sibling(patterns[k - 1]));
      else
        patterns.push_back(make.pattern());
      table.add_table_entry(patterns.back(), std::to_string(k));
    }
    for (int line_case = 0; line_case < 40; ++line_case) {
      std::string line = make.line(patterns);
      const TableEntry* walked = find_best_entry_linear(table, line);
      ASSERT_EQ(find_best_entry(table, line), walked)
          << "table case " << table_case << ", line " << testing::PrintToString(line) << ", walk chose "
          << (walked ? testing::PrintToString(walked->pattern) : "nothing");
      if (!walked) continue;
      ++lines_matched;
      int first_score = 0;
      for (std::size_t rank = 0; rank < table.size() && !first_score; ++rank) {
        const TableEntry& entry = table.in_search_order(rank);
        if (&entry == walked) break;
        first_score = match_pattern(entry.pattern, line);
      }
      if (first_score > 0) ++second_candidate_won;
    }
  }
  // The cases must reach the rule itself, not only "no match".
  EXPECT_GT(lines_matched, 10000);
  EXPECT_GT(second_candidate_won, 100);
}

// The extended dialect: names known with values that fit a byte, a word or
// neither, and "<"/">" in front of operands.
class SomeNames : public KnownNames {
 public:
  std::optional<std::int32_t> value_of(std::string_view name) const override {
    if (name == "@L") return 5;
    if (name == "@X") return 300;
    if (name == "@") return -200;
    return std::nullopt;
  }
};

std::string with_byte_selects(std::string line, std::size_t seed) {
  std::string out;
  for (char c : line) {
    if ((c == '@' || c == '$' || c == '1') && (seed++ % 3) != 0) out += (seed % 2) ? '<' : '>';
    out += c;
  }
  return out;
}

TEST(MatcherIndex, ChoosesWhatThePlainWalkChoosesWithKnownNames) {
  CaseMaker make(20261223);
  SomeNames names;
  int differs_from_classic = 0;
  for (int table_case = 0; table_case < 500; ++table_case) {
    InstructionTable table;
    if (table_case % 3 == 0) table.add_builtin_directives();
    std::vector<std::string> patterns;
    for (std::size_t k = 0; k < static_cast<std::size_t>(table_case % 40); ++k) {
      patterns.push_back(k > 0 && k % 3 == 0 ? make.sibling(patterns[k - 1]) : make.pattern());
      table.add_table_entry(patterns.back(), std::to_string(k));
    }
    for (int line_case = 0; line_case < 40; ++line_case) {
      std::string plain = make.line(patterns);
      for (const std::string& line : {plain, with_byte_selects(plain, static_cast<std::size_t>(line_case))}) {
        const TableEntry* walked = find_best_entry_linear(table, line, names);
        ASSERT_EQ(find_best_entry(table, line, names), walked)
            << "table case " << table_case << ", line " << testing::PrintToString(line);
        if (walked != find_best_entry_linear(table, line)) ++differs_from_classic;
      }
    }
  }
  // The known names must change choices, not only agree.
  EXPECT_GT(differs_from_classic, 100);
}

// The "&" marker of declared files beside "#" and "$", by the classic and
// the extended rule; "&" in a file without the declaration is an ordinary
// character of the pattern.
TEST(MatcherIndex, ChoosesWhatThePlainWalkChoosesWithLongMarkers) {
  CaseMaker make(20270102);
  make.with_long_markers();
  SomeNames names;
  int long_chosen = 0;
  for (int table_case = 0; table_case < 500; ++table_case) {
    InstructionTable table;
    std::vector<std::string> patterns;
    for (std::size_t k = 0; k < static_cast<std::size_t>(table_case % 40); ++k) {
      patterns.push_back(k > 0 && k % 3 == 0 ? make.sibling(patterns[k - 1]) : make.pattern());
      EntryOrigin origin;
      origin.extended = make.coin() || make.coin();
      table.add_table_entry(patterns.back(), std::to_string(k), origin);
    }
    for (int line_case = 0; line_case < 40; ++line_case) {
      std::string line = make.line(patterns);
      const TableEntry* walked = find_best_entry_linear(table, line);
      ASSERT_EQ(find_best_entry(table, line), walked) << "table case " << table_case << ", line " << line;
      const TableEntry* walked_named = find_best_entry_linear(table, line, names);
      ASSERT_EQ(find_best_entry(table, line, names), walked_named) << "table case " << table_case << ", line " << line;
      if (walked && walked->origin.extended && walked->pattern.find('&') != std::string::npos) ++long_chosen;
    }
  }
  EXPECT_GT(long_chosen, 100);
}

// Operand expressions: an operand may end at several places, and the walk
// through the index tries each, as the plain rule does; a later name may
// fill a byte field in a second round.
TEST(MatcherIndex, ChoosesWhatThePlainWalkChoosesWithExpressions) {
  CaseMaker make(20270101, true);
  SomeNames names;
  int matched = 0;
  for (int table_case = 0; table_case < 500; ++table_case) {
    InstructionTable table;
    if (table_case % 3 == 0) table.add_builtin_directives();
    std::vector<std::string> patterns;
    for (std::size_t k = 0; k < static_cast<std::size_t>(table_case % 40); ++k) {
      patterns.push_back(k > 0 && k % 3 == 0 ? make.sibling(patterns[k - 1]) : make.pattern());
      table.add_table_entry(patterns.back(), std::to_string(k));
    }
    for (int line_case = 0; line_case < 40; ++line_case) {
      std::string line = make.line(patterns);
      const TableEntry* walked = find_best_entry_linear(table, line, names);
      ASSERT_EQ(find_best_entry(table, line, names), walked)
          << "table case " << table_case << ", line " << testing::PrintToString(line);
      if (!walked) continue;
      ++matched;
      // The operands the chosen pattern's markers take spell the line with it.
      MarkerOperands taken = marker_operands(walked->pattern, line, names);
      std::string spelled;
      std::size_t marker = 0;
      for (char c : walked->pattern) {
        bool marks = c == '#' || c == '$';
        spelled += marks ? std::string(taken.operand(line, marker++)) : std::string(1, c);
      }
      ASSERT_EQ(marker, taken.count()) << line;
      ASSERT_EQ(spelled, line) << walked->pattern;
    }
  }
  EXPECT_GT(matched, 2000);
}

TEST(MatcherIndex, KnownNamesAndByteSelectsScanAsTheirValues) {
  SomeNames names;
  struct Case {
    std::string_view text;
    std::int32_t size;
    std::size_t end;
  };
  const Case cases[] = {{"@L,", 5, 2}, {"@X)", 300, 2}, {"@Q", 4095, 2}, {"<@X", 44, 3}, {">@X", 1, 3},
                        {"<@Q", 0, 3}, {">$1234", 0x12, 6}, {"<300", 44, 4}, {"<$(@Q)", 0, 6}};
  for (const Case& c : cases) {
    std::size_t index = 0;
    EXPECT_EQ(scan_extended_operand(c.text, index, names), edition::has_expressions || c.text != "<$(@Q)" ? c.size : 0)
        << c.text;
    if (edition::has_expressions || c.text != "<$(@Q)") {
      EXPECT_EQ(index, c.end) << c.text;
    }
  }
}

// The choice for a text that spells a marker-free pattern is kept in the
// index after the first lookup: asked again, in any order, and after the
// table has grown, it must stay what the plain walk chooses.
TEST(MatcherIndex, KeptChoicesStayThePlainWalksChoices) {
  CaseMaker make(20261223);
  SomeNames names;
  int exact_texts = 0;
  for (int table_case = 0; table_case < 300; ++table_case) {
    InstructionTable table;
    std::vector<std::string> patterns;
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < static_cast<std::size_t>(table_case % 40); ++k) {
      patterns.push_back(k % 3 == 2 ? make.sibling(patterns[k - 1]) : make.pattern());
      // Every pattern read as a line: the marker-free ones spell an entry.
      lines.push_back(patterns.back());
      lines.push_back(make.line(patterns));
    }
    auto check_all = [&](int round) {
      for (const std::string& line : lines) {
        exact_texts += line.find_first_of("#$") == std::string::npos ? 1 : 0;
        ASSERT_EQ(find_best_entry(table, line), find_best_entry_linear(table, line))
            << "table case " << table_case << ", round " << round << ", line " << testing::PrintToString(line);
        // With known names the choice may change as labels are defined: it
        // is never taken from what the classic lookups kept.
        ASSERT_EQ(find_best_entry(table, line, names), find_best_entry_linear(table, line, names))
            << "table case " << table_case << ", round " << round << ", line " << testing::PrintToString(line);
      }
    };
    for (std::size_t k = 0; k < patterns.size(); ++k) table.add_table_entry(patterns[k], std::to_string(k));
    check_all(0);
    check_all(1);
    // A later entry may take a text over: the choices kept are forgotten.
    if (!patterns.empty()) table.add_table_entry(patterns.front(), "later");
    check_all(2);
  }
  EXPECT_GT(exact_texts, 3000);
  // A known name may give an earlier entry a match that the classic rule
  // refuses: "X #" takes @L (5) as a byte, and with "X $" it makes the
  // choice before the marker-free "X @L" is reached.
  InstructionTable table;
  for (const char* pattern : {"X @L", "X $", "X #"}) table.add_table_entry(pattern, pattern);
  EXPECT_EQ(find_best_entry(table, "X @L")->pattern, "X @L");
  EXPECT_EQ(find_best_entry(table, "X @L", names)->pattern, "X #");
  EXPECT_EQ(find_best_entry(table, "X @L")->pattern, "X @L");
}

// Corners of the walk through the index, each asked twice (the second
// time a kept choice may answer): markers at the text's end, "$" over
// nothing, a marker-free match behind and in front of scored ones, a third
// match that is never compared, markers within the first four bytes, and
// marker-free patterns longer than a kept text.
TEST(MatcherIndex, CornersChooseWhatThePlainWalkChooses) {
  struct Case {
    std::vector<std::string_view> patterns;  // in file order: the last is tried first
    std::string_view line;
    int chosen;  // place in `patterns`, -1 for none
  };
  const Case cases[] = {
      {{"LOAD #"}, "LOAD ", -1},
      {{"LOAD $"}, "LOAD ", -1},
      {{"LOAD $$"}, "LOAD 5", -1},
      {{"LOAD $"}, "LOAD 5,", -1},
      {{"LOAD $,X"}, "LOAD ,X", 0},
      {{"LOAD #,X"}, "LOAD ,X", -1},
      {{"LOAD $,X", "LOAD ,X"}, "LOAD ,X", 1},
      {{"LOAD ,X", "LOAD $,X"}, "LOAD ,X", 0},
      {{"$"}, "", -1},
      {{"", "$"}, "", 0},
      {{"LD A", "LD $"}, "LD A", 0},
      {{"LD $", "LD A"}, "LD A", 1},
      {{"LD #", "LD $", "LD A"}, "LD A", 2},
      {{"LD A", "LD #", "LD $"}, "LD 5", 1},
      {{"X 1,#", "X #,#", "X $,$"}, "X 1,2", 1},
      {{"X $,$", "X #,#", "X 1,#"}, "X 1,2", 2},
      {{"X 1,2", "X $,$", "X #,#"}, "X 1,2", 2},
      {{"X $,$", "X #,#", "X 1,2"}, "X 1,2", 2},
      {{"X $,$", "X $,$"}, "X 1,2", 1},
      {{"NOP", "N$OP", "NO$P"}, "NOP", 2},
      {{"N$OP", "NOP"}, "NOP", 1},
      {{"#ABC"}, "5ABC", 0},
      {{"A#BC", "ABBC"}, "A5BC", 0},
      {{"AB$"}, "ABCD", -1},
      {{"AB$", "ABC$"}, "AB12", 0},
      {{"ABC$D", "ABCD"}, "ABCD", 1},
      {{"ABC$D", "ABCDE"}, "ABCD", 0},
      {{"LD A,(IX+#)", "LD A,(IX+$)"}, "LD A,(IX+5)", 0},
      {{"LD A,(IX+#)", "LD A,(IX+$)"}, "LD A,(IX+@L)", 1},
      {{"A LONGER MARKER-FREE TEXT", "A LONGER $ TEXT"}, "A LONGER MARKER-FREE TEXT", 0},
      {{"SIXTEEN BYTES AB", "SIXTEEN BYTES AC"}, "SIXTEEN BYTES AC", 1},
      {{"SEVEN 7", "SEVEN 8"}, "SEVEN 7", 0},
  };
  for (const Case& c : cases) {
    InstructionTable table;
    for (std::size_t k = 0; k < c.patterns.size(); ++k) table.add_table_entry(c.patterns[k], std::to_string(k));
    const TableEntry* walked = find_best_entry_linear(table, c.line);
    EXPECT_EQ(walked ? std::stoi(walked->encoding) : -1, c.chosen) << c.line;
    for (int round = 0; round < 2; ++round) EXPECT_EQ(find_best_entry(table, c.line), walked) << c.line;
  }
}

// Tables of thousands of entries in the shapes real tables have, many
// sharing long prefixes (mnemonic, register, byte, word and indexed forms),
// and lines made from them with operands that fit a byte or not.
TEST(MatcherIndex, LargeTablesChooseWhatThePlainWalkChooses) {
  const std::string_view shapes[] = {"{m} A,#", "{m} ($),A", "{m} (IX+#)", "{m} B",  "{m} #,X",
                                     "{m} $",   "{m} $,Y",   "{m}",        "{m} HL,$", "{m} (IX+#),#"};
  const std::string_view operands[] = {"5", "99", "255", "300", "$1234", "@L", "-1", "$(2)", ""};
  SomeNames names;
  std::mt19937 random(20261223);
  auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  for (std::size_t count : {1000, 4000}) {
    InstructionTable table;
    table.add_builtin_directives();
    std::vector<std::string> patterns;
    std::size_t mnemonics = count / std::size(shapes);
    for (std::size_t k = 0; k < count; ++k) {
      std::string pattern(shapes[k / mnemonics % std::size(shapes)]);
      std::string mnemonic = "M";
      for (std::size_t rest = k % mnemonics; mnemonic.size() == 1 || rest != 0; rest /= 16) {
        mnemonic.insert(1, 1, "0123456789ABCDEF"[rest % 16]);
      }
      pattern.replace(0, 3, mnemonic);
      patterns.push_back(pattern);
      table.add_table_entry(pattern, std::to_string(k));
    }
    int matched = 0;
    for (int line_case = 0; line_case < 600; ++line_case) {
      std::string line;
      for (char c : patterns[below(patterns.size())]) {
        line += (c == '#' || c == '$') ? std::string(operands[below(std::size(operands))]) : std::string(1, c);
      }
      const TableEntry* walked = find_best_entry_linear(table, line);
      ASSERT_EQ(find_best_entry(table, line), walked) << count << " entries, line " << line;
      ASSERT_EQ(find_best_entry(table, line, names), find_best_entry_linear(table, line, names))
          << count << " entries, line " << line;
      matched += walked ? 1 : 0;
    }
    EXPECT_GT(matched, 300);
  }
}

// "$,$,...,$" and the same with one "#" at each place: an operand that fits
// a byte takes both edges at every place, so the walk branches at each
// operand (ten operands), or ends at the 300 entries spelling "$,$,$".
TEST(MatcherIndex, TablesOfManyBranchingWalksChooseWhatThePlainWalkChooses) {
  const std::string_view operands[] = {"5", "255", "300", "@L", "-1", "$(1)", ""};
  SomeNames names;
  std::mt19937 random(20261224);
  auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  struct Case {
    std::size_t markers;
    std::size_t copies;  // of "$,$,...,$"
  };
  for (Case c : {Case{3, 1}, Case{10, 1}, Case{3, 300}}) {
    std::size_t markers = c.markers;
    InstructionTable table;
    std::string words;
    for (std::size_t k = 0; k < markers; ++k) words += k == 0 ? "$" : ",$";
    for (std::size_t k = 0; k < c.copies; ++k) table.add_table_entry(words, "all " + std::to_string(k));
    for (std::size_t k = 0; k < markers; ++k) {
      std::string pattern = words;
      pattern[2 * k] = '#';
      table.add_table_entry(pattern, std::to_string(k));
    }
    table.add_table_entry(words, "last");
    for (int line_case = 0; line_case < 2000; ++line_case) {
      std::string line;
      for (std::size_t k = 0; k < markers; ++k) {
        if (k > 0) line += ',';
        line += operands[below(std::size(operands))];
      }
      if (below(8) == 0) line.pop_back();
      ASSERT_EQ(find_best_entry(table, line), find_best_entry_linear(table, line)) << line;
      ASSERT_EQ(find_best_entry(table, line, names), find_best_entry_linear(table, line, names)) << line;
    }
  }
}

TEST(MatcherIndex, FollowsTheTableAsItGrowsAndIsReleased) {
  InstructionTable table;
  table.add_table_entry("LD A,#", "3E #");
  EXPECT_EQ(find_best_entry(table, "LD A,5")->encoding, "3E #");
  table.add_table_entry("LD A,5", "FF");
  EXPECT_EQ(find_best_entry(table, "LD A,5")->encoding, "FF");
  table.add_table_entry("#", "01 #");
  EXPECT_EQ(find_best_entry(table, "7")->encoding, "01 #");
  table.release_table();
  EXPECT_EQ(find_best_entry(table, "LD A,5"), nullptr);
  table.add_table_entry("", "00");
  EXPECT_EQ(find_best_entry(table, "")->encoding, "00");
}

}  // namespace
}  // namespace tolvar
