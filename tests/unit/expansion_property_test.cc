// Expansion places exactly what the expanded lines would: over seeded random
// programs made from the entries of tables/z80.dat and tables/6502.dat, with
// random operands, labels and self-branches, a program gives the same bytes
// in the extended dialect as the same program wrapped in macros, REPT and IF
// that expand to it:
// - a line as the call of a one-line macro with its operands as arguments
//   (the call labelled when the line is), or of one whose last parameter
//   defaults to the line's operand, left out of the call;
// - runs of equal lines as REPT, a macro call or a plain line as the body;
// - a few lines as the body of a macro called once, some with EXITM before
//   a line that must not be placed;
// - lines inside an IF whose other branch holds lines that must not be;
// - bytes counted by a REPT counter (DB @N for @N = 0, 1, ...).
// A failure prints both programs.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/streams.h"
#include "run/run.h"

namespace tolvar {
namespace {

std::string table_text(const std::string& name) {
  std::ifstream in(std::string(TOLVAR_SOURCE_DIR) + "/tables/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Entry {
  std::string pattern;
  int markers = 0;
  bool relative = false;  // its one operand is a branch target
};

// The entries a random line may use: not the table's own DB and DW, no
// pattern with a quote or a semicolon (the extended dialect reads those as
// a character literal and a comment), a branch only with one operand.
std::vector<Entry> usable_entries(const std::string& table) {
  std::vector<Entry> entries;
  std::istringstream in(table);
  for (std::string row; std::getline(in, row);) {
    std::size_t bar = row.find('|');
    if (row.empty() || row[0] == '*' || bar == std::string::npos) continue;
    Entry entry;
    entry.pattern = row.substr(0, bar);
    std::string templ = row.substr(bar + 1);
    if (entry.pattern.starts_with("DB ") || entry.pattern.starts_with("DW ") ||
        entry.pattern.find_first_of("';") != std::string::npos)
      continue;
    for (char c : entry.pattern) entry.markers += (c == '#' || c == '$');
    entry.relative = templ.find_first_of("^%") != std::string::npos;
    if (entry.relative && entry.markers != 1) continue;
    entries.push_back(entry);
  }
  return entries;
}

class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}
  std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine_); }
  bool one_in(std::size_t n) { return below(n) == 0; }
  // A literal both builds read alike: bytes up to 127, words up to $7FFF.
  std::string number(unsigned low, unsigned high) {
    unsigned value = static_cast<unsigned>(low + below(high - low + 1));
    if (one_in(2)) return std::to_string(value);
    std::ostringstream hex;
    hex << '$' << std::uppercase << std::hex << value;
    return hex.str();
  }

 private:
  std::mt19937 engine_;
};

struct Line {
  std::string label;  // "@L7" or empty
  const Entry* entry = nullptr;
  std::vector<std::string> operands;
};

std::string with_operands(const std::string& pattern, const std::vector<std::string>& operands) {
  std::string text;
  std::size_t next = 0;
  for (char c : pattern) text += (c == '#' || c == '$') ? operands[next++] : std::string(1, c);
  return text;
}

std::string text_of(const Line& line) {
  return (line.label.empty() ? "        " : line.label + ": ") + with_operands(line.entry->pattern, line.operands);
}

std::string parameter(int k) {
  std::string name = "P";
  name += std::to_string(k + 1);
  return name;
}

// The pattern with its markers as the parameters \P1, \P2, ...
std::string body_of(const Entry& entry) {
  std::vector<std::string> references;
  for (int k = 0; k < entry.markers; ++k) {
    std::string reference = "\\";
    reference += parameter(k);
    references.push_back(reference);
  }
  return "        " + with_operands(entry.pattern, references);
}

std::string arguments_of(const std::vector<std::string>& operands, std::size_t count) {
  std::string text;
  for (std::size_t k = 0; k < count; ++k) text += (k ? ", " : " ") + operands[k];
  return text;
}

// A program and the same program wrapped, built side by side.
class Programs {
 public:
  Programs(const std::vector<Entry>& entries, std::uint32_t seed) : entries_(entries), random_(seed) {
    std::map<std::string, std::vector<const Entry*>> groups;
    for (const Entry& entry : entries) groups[entry.pattern.substr(0, entry.pattern.find(' '))].push_back(&entry);
    for (auto& [mnemonic, forms] : groups) by_mnemonic_.push_back(forms);
  }

  void generate(int count) {
    for (int k = 0; k < count;) k += piece();
  }
  const std::string& plain() const { return plain_; }
  const std::string& wrapped() const { return wrapped_; }

 private:
  Line random_line(bool may_label) {
    Line line;
    // A mnemonic first, then one of its entries: the many bit operations
    // of a Z80 table do not crowd out the rest.
    const std::vector<const Entry*>& forms = by_mnemonic_[random_.below(by_mnemonic_.size())];
    line.entry = forms[random_.below(forms.size())];
    int index = labels_++;
    if (line.entry->relative || (may_label && random_.one_in(4))) line.label = "@L" + std::to_string(index);
    if (line.entry->relative && !may_label) return random_line(false);
    for (int k = 0; k < line.entry->markers; ++k) {
      bool word = line.entry->pattern.find('$') != std::string::npos &&
                  line.entry->pattern.find('#') == std::string::npos;
      if (line.entry->relative)
        line.operands.push_back(line.label);
      else if (word && random_.one_in(3) && index > 0)
        line.operands.push_back("@L" + std::to_string(random_.below(static_cast<std::size_t>(index))) + "X");
      else
        line.operands.push_back(word ? random_.number(256, 0x7FFF) : random_.number(0, 127));
    }
    return line;
  }

  void emit_plain(const Line& line) { plain_ += text_of(line) + "\n"; }
  void wrap(const std::string& text) { wrapped_ += text + "\n"; }

  // The one-line macro of an entry, defined before its first call.
  std::string single_macro(const Entry& entry) {
    std::string name = "ONE" + std::to_string(&entry - entries_.data());
    if (defined_.insert(name).second) {
      std::string head = "        MACRO " + name;
      for (int k = 0; k < entry.markers; ++k) head += (k ? ", " : " ") + parameter(k);
      wrap(head);
      wrap(body_of(entry));
      wrap("        ENDM");
    }
    return name;
  }

  // The line as a call of a macro; the label stays on the call.
  std::string call_of(const Line& line) {
    const std::size_t count = line.operands.size();
    std::string prefix = line.label.empty() ? "        " : line.label + ": ";
    if (count > 0 && random_.one_in(3)) {
      std::string name = "DEF" + std::to_string(calls_++);
      std::string head = "        MACRO " + name;
      for (std::size_t k = 0; k < count; ++k)
        head += (k ? ", " : " ") + parameter(static_cast<int>(k)) + (k + 1 == count ? "=" + line.operands[k] : "");
      wrap(head);
      wrap(body_of(*line.entry));
      wrap("        ENDM");
      return prefix + name + arguments_of(line.operands, count - 1);
    }
    return prefix + single_macro(*line.entry) + arguments_of(line.operands, count);
  }

  // One piece of the program; returns how many lines of it place bytes.
  int piece() {
    switch (random_.below(10)) {
      case 0: return repeated();
      case 1: return grouped();
      case 2: return conditional();
      case 3: return counted();
      default: {
        Line line = random_line(true);
        emit_plain(line);
        wrap(random_.one_in(3) ? text_of(line) : call_of(line));
        return 1;
      }
    }
  }

  int repeated() {
    Line line = random_line(false);
    int times = 2 + static_cast<int>(random_.below(5));
    for (int k = 0; k < times; ++k) emit_plain(line);
    std::string body = random_.one_in(2) ? text_of(line) : call_of(line);  // any definition goes first
    wrap("        REPT " + std::to_string(times));
    wrap(body);
    wrap("        ENDR");
    return times;
  }

  int grouped() {
    std::string name = "GRP" + std::to_string(calls_++);
    int size = 2 + static_cast<int>(random_.below(3));
    wrap("        MACRO " + name);
    for (int k = 0; k < size; ++k) {
      Line line = random_line(false);
      emit_plain(line);
      wrap(text_of(line));
    }
    if (random_.one_in(2)) {
      wrap("        EXITM");
      wrap(text_of(random_line(false)));
    }
    wrap("        ENDM");
    wrap("        " + name);
    return size;
  }

  int conditional() {
    bool taken = random_.one_in(2);
    Line line = random_line(false), other = random_line(false);
    emit_plain(line);
    wrap(taken ? "        IF 1" : "        IF 0");
    wrap(text_of(taken ? line : other));
    wrap("        ELSE");
    wrap(text_of(taken ? other : line));
    wrap("        ENDIF");
    return 1;
  }

  int counted() {
    int times = 1 + static_cast<int>(random_.below(6));
    std::string counter = "@N" + std::to_string(calls_++);
    for (int k = 0; k < times; ++k) plain_ += "        DB " + std::to_string(k) + "\n";
    wrap("        REPT " + std::to_string(times) + ", " + counter);
    wrap("        DB " + counter);
    wrap("        ENDR");
    return times;
  }

  const std::vector<Entry>& entries_;
  std::vector<std::vector<const Entry*>> by_mnemonic_;
  Random random_;
  std::string plain_, wrapped_;
  std::set<std::string> defined_;
  int labels_ = 0, calls_ = 0;
};

RunOutput assemble(const std::string& table, const std::string& program) {
  MemoryOpener files;
  files.files["t.dat"] = table;
  StringSource input(program);
  return run_tolvar(std::vector<std::string>{"--extended", "-s", "-f", "t.dat"}, files, input);
}

// Every word operand that names a label refers to one that exists: "@L7X"
// becomes a label defined somewhere in the program, before or after.
std::string resolve_references(std::string program, int labels) {
  std::vector<std::string> defined;
  for (int k = 0; k < labels; ++k)
    if (program.find("@L" + std::to_string(k) + ":") != std::string::npos) defined.push_back("@L" + std::to_string(k));
  for (std::size_t at = program.find("X"); at != std::string::npos; at = program.find("X", at)) {
    std::size_t start = program.rfind("@L", at);
    if (start == std::string::npos || program.find_first_not_of("0123456789", start + 2) != at) {
      ++at;
      continue;
    }
    int index = std::stoi(program.substr(start + 2, at - start - 2));
    const std::string& target = defined.empty() ? std::string("$1234") : defined[static_cast<std::size_t>(index) % defined.size()];
    program.replace(start, at + 1 - start, target);
    at = start + target.size();
  }
  return program;
}

void check_table(const std::string& name, std::uint32_t seed, int rounds) {
  const std::string table = table_text(name);
  const std::vector<Entry> entries = usable_entries(table);
  ASSERT_GT(entries.size(), 100u) << name;
  for (int round = 0; round < rounds; ++round) {
    Programs programs(entries, seed + static_cast<std::uint32_t>(round));
    programs.generate(60);
    std::string plain = resolve_references(programs.plain(), 1000);
    std::string wrapped = resolve_references(programs.wrapped(), 1000);
    RunOutput expected = assemble(table, plain);
    ASSERT_EQ(expected.status, 0) << name << " round " << round << ": the plain program fails:\n"
                                  << expected.err << "\n--- the program\n" << plain;
    RunOutput got = assemble(table, wrapped);
    ASSERT_TRUE(got.status == 0 && got.out == expected.out)
        << name << " round " << round << ": the wrapped program gives status " << got.status << " and\n"
        << got.out << got.err << "\nnot\n" << expected.out << "\n--- the plain program\n" << plain
        << "--- the wrapped program\n" << wrapped;
  }
}

TEST(ExpansionProperty, WrappedZ80ProgramsGiveTheSameBytes) { check_table("z80.dat", 25000, 400); }

TEST(ExpansionProperty, Wrapped6502ProgramsGiveTheSameBytes) { check_table("6502.dat", 65020, 400); }

}  // namespace
}  // namespace tolvar
