#include "output/symbol_files.h"

#include <algorithm>
#include <array>
#include <limits>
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
    {"plain", true, plain_allowed, false, plain_line},
    {"vice", false, vice_allowed, true, vice_line},
    {"sym", false, sym_allowed, true, sym_line},
    {"mlb", false, mlb_allowed, true, mlb_line},
};

// A label as the file writes it, in 16 bytes: its place in the order of
// definition and whether its name is written in another spelling, as
// `tag` (the place times two, plus one for a spelling).
struct Entry {
  const Label* label;
  std::int32_t value;
  std::uint32_t tag;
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

// The characters a format's names may hold, looked up: bit 0 for the
// first character, bit 1 for the others.
class AllowedCharacters {
 public:
  explicit AllowedCharacters(const SymbolFormat& format) {
    for (int c = 0; c < 256; ++c) {
      char character = static_cast<char>(c);
      bits_[static_cast<std::size_t>(c)] =
          static_cast<std::uint8_t>((format.allowed(character, true) ? 1 : 0) | (format.allowed(character, false) ? 2 : 0));
    }
  }
  bool all_allowed(std::string_view name) const {
    for (std::size_t k = 0; k < name.size(); ++k) {
      if (!(bits_[static_cast<unsigned char>(name[k])] & (k == 0 ? 1 : 2))) return false;
    }
    return true;
  }

 private:
  std::array<std::uint8_t, 256> bits_{};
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

namespace {

// True when the file is the labels in the order of their definition, each
// name as it is, which holds for most programs: every label in the
// format's range, every name written as it is, and the values never
// falling. No entries are gathered for them then.
bool in_definition_order(const LabelList& labels, const SymbolFormat& format, const AllowedCharacters& allowed) {
  std::int32_t last = std::numeric_limits<std::int32_t>::min();
  for (const Label& label : labels) {
    std::int64_t value = output_address(label.value);
    if (format.sixteen_bit && (value < 0 || value > 0xFFFF)) return false;
    auto entry_value = static_cast<std::int32_t>(value);
    if (entry_value < last || !allowed.all_allowed(given_name(format, label.name))) return false;
    last = entry_value;
  }
  return true;
}

}  // namespace

void write_symbol_file(Assembly& a, const SymbolFormat& format, TextOut& out) {
  AllowedCharacters allowed(format);
  const LabelList& labels = a.labels.all_labels();
  if (in_definition_order(labels, format, allowed)) {
    for (const Label& label : labels) format.line(out, given_name(format, label.name), output_address(label.value));
    return;
  }
  std::vector<Entry> entries;
  std::vector<Entry> escaped;
  // The other spellings, in the order of definition of their labels.
  std::vector<std::pair<std::uint32_t, std::string>> spellings;
  entries.reserve(labels.size());
  std::uint32_t order = 0;
  for (const Label& label : labels) {
    std::int64_t value = output_address(label.value);
    if (format.sixteen_bit && (value < 0 || value > 0xFFFF)) {
      a.diag.err += "tolvar: note: label " + std::string(label.name) + " (" + dollar_hex(value) + ") is left out of the " +
                    format.name + " symbols: the format holds addresses $0000 to $FFFF\n";
      continue;
    }
    std::uint32_t tag = 2 * order++;
    if (allowed.all_allowed(given_name(format, label.name))) {
      entries.push_back(Entry{&label, static_cast<std::int32_t>(value), tag});
      continue;
    }
    spellings.emplace_back(tag, written_name(format, label.name));
    escaped.push_back(Entry{&label, static_cast<std::int32_t>(value), tag + 1});
  }
  auto name_of = [&](const Entry& entry) -> std::string_view {
    if (!(entry.tag & 1)) return given_name(format, entry.label->name);
    auto found = std::lower_bound(spellings.begin(), spellings.end(), entry.tag - 1,
                                  [](const auto& spelling, std::uint32_t tag) { return spelling.first < tag; });
    return found->second;
  };
  // Names written as they are come first; an escaped name that meets one is
  // left out.
  std::unordered_set<std::string_view> taken;
  if (!escaped.empty()) {
    for (const Entry& entry : entries) taken.insert(name_of(entry));
  }
  for (const Entry& entry : escaped) {
    if (!taken.insert(name_of(entry)).second) {
      a.diag.err += "tolvar: note: label " + std::string(entry.label->name) + " is left out of the " + format.name +
                    " symbols: written as " + std::string(name_of(entry)) + " it would be another label's name\n";
      continue;
    }
    entries.push_back(entry);
  }
  // The order of definition settles every tie, so the order is the same
  // whatever the sort.
  auto before = [](const Entry& x, const Entry& y) { return x.value != y.value ? x.value < y.value : x.tag < y.tag; };
  // Labels are mostly defined in the order of their addresses; one look
  // over them spares the sort then.
  if (!std::is_sorted(entries.begin(), entries.end(), before)) std::sort(entries.begin(), entries.end(), before);
  for (const Entry& entry : entries) format.line(out, name_of(entry), entry.value);
}

}  // namespace tolvar
