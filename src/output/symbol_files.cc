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

void hex4(TextOut& out, std::int64_t value) {
  auto bits = static_cast<std::uint64_t>(value);
  out += std::string_view(hex_pairs[(bits >> 8) & 0xFF].data(), 2);
  out += std::string_view(hex_pairs[bits & 0xFF].data(), 2);
}

void plain_line(TextOut& out, std::string_view name, std::int64_t value) {
  out += name;
  out += ' ';
  out += dollar_hex(value);
  out += '\n';
}
void vice_line(TextOut& out, std::string_view name, std::int64_t value) {
  out += "al C:";
  hex4(out, value);
  out += " .";
  out += name;
  out += '\n';
}
void sym_line(TextOut& out, std::string_view name, std::int64_t value) {
  out += "00:";
  hex4(out, value);
  out += ' ';
  out += name;
  out += '\n';
}
void mlb_line(TextOut& out, std::string_view name, std::int64_t value) {
  if (value < 0x800) {
    out += "R:";
    hex4(out, value);
  } else if (value >= 0x8000) {
    out += "P:";
    hex4(out, value - 0x8000);
  } else {
    out += "G:";
    hex4(out, value);
  }
  out += ':';
  out += name;
  out += '\n';
}

constexpr SymbolFormat format_rows[] = {
    {"plain", true, plain_allowed, false, plain_line},
    {"vice", false, vice_allowed, true, vice_line},
    {"sym", false, sym_allowed, true, sym_line},
    {"mlb", false, mlb_allowed, true, mlb_line},
};

struct Entry {
  const Label* label;
  std::string name;
  std::int64_t value;
  std::size_t order;  // of definition
};

}  // namespace

std::span<const SymbolFormat> symbol_formats() { return format_rows; }

const SymbolFormat* find_symbol_format(std::string_view name) {
  for (const SymbolFormat& format : format_rows) {
    if (name == format.name) return &format;
  }
  return nullptr;
}

std::string written_name(const SymbolFormat& format, std::string_view name) {
  if (!format.keeps_at && name.size() > 1 && name.front() == '@') name.remove_prefix(1);
  // The characters before the first the format does not allow are copied
  // at once; most names have none.
  std::size_t plain = 0;
  while (plain < name.size() && format.allowed(name[plain], plain == 0)) ++plain;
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
  entries.reserve(a.labels.all_labels().size());
  std::size_t order = 0;
  for (const Label& label : a.labels.all_labels()) {
    std::int64_t value = output_address(label.value);
    std::string name = written_name(format, label.name);
    std::string_view given = label.name;
    if (!format.keeps_at && given.size() > 1) given.remove_prefix(1);
    bool as_written = name == given;
    if (format.sixteen_bit && (value < 0 || value > 0xFFFF)) {
      a.diag.err += "tolvar: note: label " + label.name + " (" + dollar_hex(value) + ") is left out of the " +
                    format.name + " symbols: the format holds addresses $0000 to $FFFF\n";
      continue;
    }
    (as_written ? entries : escaped).push_back(Entry{&label, std::move(name), value, order++});
  }
  // Names written as they are come first; an escaped name that meets one is
  // left out.
  std::unordered_set<std::string> taken;
  if (!escaped.empty()) {
    for (const Entry& entry : entries) taken.insert(entry.name);
  }
  for (Entry& entry : escaped) {
    if (!taken.insert(entry.name).second) {
      a.diag.err += "tolvar: note: label " + entry.label->name + " is left out of the " + format.name +
                    " symbols: written as " + entry.name + " it would be another label's name\n";
      continue;
    }
    entries.push_back(std::move(entry));
  }
  // Sorted by pointer, so that no name is moved; the order of definition
  // settles every tie, so the order is the same whatever the sort.
  std::vector<const Entry*> sorted;
  sorted.reserve(entries.size());
  for (const Entry& entry : entries) sorted.push_back(&entry);
  auto before = [](const Entry* x, const Entry* y) {
    return x->value != y->value ? x->value < y->value : x->order < y->order;
  };
  // Labels are mostly defined in the order of their addresses; one look
  // over them spares the sort then.
  if (!std::is_sorted(sorted.begin(), sorted.end(), before)) std::sort(sorted.begin(), sorted.end(), before);
  for (const Entry* entry : sorted) format.line(out, entry->name, entry->value);
}

}  // namespace tolvar
