#include "output/symbol_files.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "output/hex_digits.h"
#include "output/text_out.h"
#include "source/assembly.h"

namespace tolvar {
namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool plain_allowed(char c, bool) { return c > ' ' && c < 0x7F; }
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
void vice_line(TextOut& out, std::string_view name, std::int64_t value) {
  InPlaceText line(out, name.size() + line_chars);
  line += "al C:";
  line.hex(static_cast<std::uint64_t>(value), 4);
  line += " .";
  line += name;
  line += '\n';
}
void sym_line(TextOut& out, std::string_view name, std::int64_t value) {
  InPlaceText line(out, name.size() + line_chars);
  line += "00:";
  line.hex(static_cast<std::uint64_t>(value), 4);
  line += ' ';
  line += name;
  line += '\n';
}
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
    {"plain", true, plain_allowed, false, plain_line},
    {"vice", false, vice_allowed, true, vice_line},
    {"sym", false, sym_allowed, true, sym_line},
    {"mlb", false, mlb_allowed, true, mlb_line},
};

// A label as the file writes it: its name as written unless `escaped`
// holds another spelling.
struct Entry {
  const Label* label;
  std::int64_t value;
  std::uint32_t order;     // of definition
  std::int32_t escaped;    // the index of its spelling, or -1
};

// The name without the "@" that the format does not keep.
std::string_view given_name(const SymbolFormat& format, std::string_view name) {
  if (!format.keeps_at && name.size() > 1 && name.front() == '@') name.remove_prefix(1);
  return name;
}

// The length of the part of `name` that the format holds as it is.
std::size_t allowed_prefix(const SymbolFormat& format, std::string_view name) {
  std::size_t plain = 0;
  while (plain < name.size() && format.allowed(name[plain], plain == 0)) ++plain;
  return plain;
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
  // The characters before the first the format does not allow are copied
  // at once; most names have none.
  std::size_t plain = allowed_prefix(format, name);
  std::string text(name.substr(0, plain));
  for (std::size_t i = plain; i < name.size(); ++i) {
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

void write_symbol_file(Assembly& a, const SymbolFormat& format, TextOut& out) {
  std::vector<Entry> entries;
  std::vector<Entry> escaped;
  std::vector<std::string> spellings;
  entries.reserve(a.labels.all_labels().size());
  std::uint32_t order = 0;
  for (const Label& label : a.labels.all_labels()) {
    std::int64_t value = output_address(label.value);
    if (format.sixteen_bit && (value < 0 || value > 0xFFFF)) {
      a.diag.err += "tolvar: note: label " + label.name + " (" + dollar_hex(value) + ") is left out of the " +
                    format.name + " symbols: the format holds addresses $0000 to $FFFF\n";
      continue;
    }
    std::string_view given = given_name(format, label.name);
    if (allowed_prefix(format, given) == given.size()) {
      entries.push_back(Entry{&label, value, order++, -1});
      continue;
    }
    spellings.push_back(written_name(format, label.name));
    escaped.push_back(Entry{&label, value, order++, static_cast<std::int32_t>(spellings.size() - 1)});
  }
  auto name_of = [&](const Entry& entry) -> std::string_view {
    return entry.escaped < 0 ? given_name(format, entry.label->name)
                             : std::string_view(spellings[static_cast<std::size_t>(entry.escaped)]);
  };
  // Names written as they are come first; an escaped name that meets one is
  // left out.
  std::unordered_set<std::string_view> taken;
  if (!escaped.empty()) {
    for (const Entry& entry : entries) taken.insert(name_of(entry));
  }
  for (const Entry& entry : escaped) {
    if (!taken.insert(name_of(entry)).second) {
      a.diag.err += "tolvar: note: label " + entry.label->name + " is left out of the " + format.name +
                    " symbols: written as " + std::string(name_of(entry)) + " it would be another label's name\n";
      continue;
    }
    entries.push_back(entry);
  }
  // The order of definition settles every tie, so the order is the same
  // whatever the sort.
  auto before = [](const Entry& x, const Entry& y) {
    return x.value != y.value ? x.value < y.value : x.order < y.order;
  };
  // Labels are mostly defined in the order of their addresses; one look
  // over them spares the sort then.
  if (!std::is_sorted(entries.begin(), entries.end(), before)) std::sort(entries.begin(), entries.end(), before);
  for (const Entry& entry : entries) format.line(out, name_of(entry), entry.value);
}

}  // namespace tolvar
