#include "output/symbol_files.h"

#include <algorithm>
#include <deque>
#include <unordered_set>
#include <vector>

#include "output/hex_digits.h"
#include "output/text_out.h"
#include "source/assembly.h"

namespace tolvar {
namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Plain names are written as they are (UTF-8 included) but for spaces and
// control characters.
bool plain_allowed(char c, bool) {
  auto code = static_cast<unsigned char>(c);
  return code > ' ' && code != 0x7F;
}
bool vice_allowed(char c, bool first) { return is_letter(c) || c == '_' || (!first && is_digit(c)); }
bool sym_allowed(char c, bool first) { return is_letter(c) || c == '_' || (!first && (is_digit(c) || c == '.')); }
bool mlb_allowed(char c, bool first) { return is_letter(c) || c == '_' || c == '@' || (!first && is_digit(c)); }

// The characters of a line beside its name.
constexpr std::size_t line_chars = 16;

void plain_line(TextOut& out, std::string_view name, std::int64_t value) {
  InPlaceText line(out, name.size() + line_chars);
  line += name;
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  line += value < 0 ? " -$" : " $";
  line.hex(magnitude, magnitude <= 0xFFFF ? 4 : 8);
  line += '\n';
}
// `lead`, the value in four digits, `between`, the name.
void value_first_line(TextOut& out, std::string_view lead, std::string_view between, std::string_view name,
                      std::int64_t value) {
  InPlaceText line(out, name.size() + line_chars);
  line += lead;
  line.hex(static_cast<std::uint64_t>(value), 4);
  line += between;
  line += name;
  line += '\n';
}
void vice_line(TextOut& out, std::string_view name, std::int64_t value) {
  value_first_line(out, "al C:", " .", name, value);
}
void sym_line(TextOut& out, std::string_view name, std::int64_t value) { value_first_line(out, "00:", " ", name, value); }
void mlb_line(TextOut& out, std::string_view name, std::int64_t value) {
  InPlaceText line(out, name.size() + line_chars);
  if (value < 0x800) {
    line += "R:";
  } else if (value >= 0x8000) {
    line += "P:";
    value -= 0x8000;
  } else {
    line += "G:";
  }
  line.hex(static_cast<std::uint64_t>(value), 4);
  line += ':';
  line += name;
  line += '\n';
}

constexpr SymbolFormat format_rows[] = {
    {"plain", true, plain_allowed, false, false, plain_line},
    {"vice", false, vice_allowed, true, false, vice_line},
    {"sym", false, sym_allowed, true, false, sym_line},
    {"mlb", false, mlb_allowed, true, true, mlb_line},
};

// A label as the file writes it.
struct Entry {
  const Label* label;
  std::int64_t value;
  std::uint32_t order;    // its place in the order of definition
  std::string_view name;  // as written
  bool escaped;           // the name is written in another spelling
};

// The name without the "@" that the format does not keep.
std::string_view given_name(const SymbolFormat& format, std::string_view name) {
  if (!format.keeps_at && name.size() > 1 && name.front() == '@') name.remove_prefix(1);
  return name;
}

}  // namespace

std::span<const SymbolFormat> symbol_formats() { return format_rows; }

const SymbolFormat* find_symbol_format(std::string_view name) {
  for (const SymbolFormat& format : format_rows) {
    if (name == format.name) return &format;
  }
  return nullptr;
}

std::string written_name(const SymbolFormat& format, std::string_view name) {
  name = given_name(format, name);
  std::string text;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (format.allowed(c, i == 0)) {
      text += c;
    } else {
      text += "_x";
      append_hex(text, static_cast<unsigned char>(c), 2);
    }
  }
  return text;
}

namespace {

void note_left_out(Assembly& a, const SymbolFormat& format, std::string_view label, std::string_view why) {
  a.diag.err += "tolvar: note: label " + std::string(label) + " is left out of the " + format.name + " symbols: " +
                std::string(why) + "\n";
}

// The labels the format can address, each with its written name (an
// escaped one held in `spellings`); a name that escaping made another
// label's is left out. Names written as they are come first, the others in
// the order of definition.
std::vector<Entry> written_entries(Assembly& a, const SymbolFormat& format, std::deque<std::string>& spellings) {
  std::vector<Entry> entries;
  std::uint32_t order = 0;
  for (const Label& label : a.labels.all_labels()) {
    std::int64_t value = output_address(label.value);
    if (format.sixteen_bit && (value < 0 || value > 0xFFFF)) {
      note_left_out(a, format, std::string(label.name) + " (" + dollar_hex(value) + ")",
                    "the format holds addresses $0000 to $FFFF");
      continue;
    }
    std::string_view name = given_name(format, label.name);
    bool escaped = false;
    for (std::size_t i = 0; i < name.size() && !escaped; ++i) escaped = !format.allowed(name[i], i == 0);
    if (escaped) name = spellings.emplace_back(written_name(format, label.name));
    entries.push_back(Entry{&label, value, order++, name, escaped});
  }
  bool any_escaped = std::any_of(entries.begin(), entries.end(), [](const Entry& entry) { return entry.escaped; });
  if (!any_escaped) return entries;
  std::unordered_set<std::string_view> taken;
  for (const Entry& entry : entries) {
    if (!entry.escaped) taken.insert(entry.name);
  }
  std::vector<Entry> kept;
  for (const Entry& entry : entries) {
    if (!entry.escaped || taken.insert(entry.name).second) {
      kept.push_back(entry);
    } else {
      note_left_out(a, format, entry.label->name,
                    "written as " + std::string(entry.name) + " it would be another label's name");
    }
  }
  return kept;
}

}  // namespace

void write_symbol_file(Assembly& a, const SymbolFormat& format, TextOut& out) {
  std::deque<std::string> spellings;
  std::vector<Entry> entries = written_entries(a, format, spellings);
  // By value, ties in the order of definition.
  std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
    return x.value != y.value ? x.value < y.value : x.order < y.order;
  });
  const Entry* kept = nullptr;  // the label written last
  for (const Entry& entry : entries) {
    if (format.one_per_address && kept && kept->value == entry.value) {
      note_left_out(a, format, entry.label->name,
                    "the format keeps one label an address, and " + dollar_hex(entry.value) + " has " +
                        std::string(kept->label->name));
      continue;
    }
    format.line(out, entry.name, entry.value);
    kept = &entry;
  }
}

}  // namespace tolvar
