/*
 * Reads a symbol file line by line into a map from address to name. Each line is offered to one
 * reader per format, which either returns a name with its "@" and a signed address or declines.
 * The name is then checked, and addresses outside $0000 to $FFFF are passed over.
 */
#include "disassembly/label_file.h"

#include <optional>

#include "base/diagnostics.h"
#include "base/label_chars.h"
#include "symbols/labels.h"

namespace tolvar {
namespace {

struct NamedAddress {
  std::string name;
  std::int64_t address;
};

// Reads "1F" as 1 * 16 + 15 = 31. Eight digits at most keep the value, and its negation, well
// inside 64 bits.
std::optional<std::int64_t> hex_value(std::string_view digits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::int64_t value = 0;
  for (char c : digits) {
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + digit;
  }
  return value;
}

// The last space parts name and value. "-$10" gives -16, which is a valid line here although its
// address is later passed over.
std::optional<NamedAddress> plain_line(std::string_view line) {
  std::size_t space = line.rfind(' ');
  if (space == std::string_view::npos || !line.starts_with('@')) return std::nullopt;
  std::string_view value = line.substr(space + 1);
  bool negative = value.starts_with("-$");
  if (!negative && !value.starts_with('$')) return std::nullopt;
  std::optional<std::int64_t> number = hex_value(value.substr(negative ? 2 : 1));
  if (!number) return std::nullopt;
  return NamedAddress{std::string(line.substr(0, space)), negative ? -*number : *number};
}

// "@" and the name (appended piece by piece: "literal" + std::string trips
// a false -Wrestrict in g++ 12).
std::string at_name(std::string_view name) {
  std::string text = "@";
  text += name;
  return text;
}

std::optional<NamedAddress> vice_line(std::string_view line) {
  // Twelve characters are the five of "al C:", four digits, " ." and a name of at least one; the
  // length test also keeps the later substr calls in range.
  if (!line.starts_with("al C:") || line.size() < 12 || line.substr(9, 2) != " .") return std::nullopt;
  std::optional<std::int64_t> number = hex_value(line.substr(5, 4));
  if (!number) return std::nullopt;
  return NamedAddress{at_name(line.substr(11)), *number};
}

std::optional<NamedAddress> sym_line(std::string_view line) {
  // The two digits before the colon must be hex, but their value is not used.
  if (line.size() < 9 || line[2] != ':' || line[7] != ' ' || !hex_value(line.substr(0, 2))) return std::nullopt;
  std::optional<std::int64_t> number = hex_value(line.substr(3, 4));
  if (!number) return std::nullopt;
  return NamedAddress{at_name(line.substr(8)), *number};
}

std::optional<NamedAddress> mlb_line(std::string_view line) {
  if (line.size() < 8 || line[1] != ':' || line[6] != ':') return std::nullopt;
  char space = line[0];
  if (space != 'R' && space != 'P' && space != 'G') return std::nullopt;
  std::optional<std::int64_t> number = hex_value(line.substr(2, 4));
  if (!number) return std::nullopt;
  // "P:0010:NAME" gives $8010. A sum past $FFFF is left for the caller to drop.
  return NamedAddress{at_name(line.substr(7)), *number + (space == 'P' ? 0x8000 : 0)};
}

// The scan from the character after "@" must reach the end of the name, so one foreign character
// anywhere refuses it.
bool is_label_name(std::string_view name) {
  return name.size() > 1 && name.size() <= Label::name_chars && name[0] == '@' &&
         extended_name_end(name, 1) == name.size() && is_label_char(name[1]);
}

}  // namespace

std::map<std::int32_t, std::string> read_label_file(Diagnostics& diag, std::string_view text,
                                                    const std::string& file_name) {
  std::map<std::int32_t, std::string> names;
  // The number goes up on blank lines too, so messages give the line's true place in the file.
  for (std::uint32_t number = 1; !text.empty(); ++number) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    std::string where = " on line " + std::to_string(number) + " of " + file_name;
    std::string line_of = "line " + std::to_string(number) + " of " + file_name;
    // The first three characters already tell the four shapes apart, so no line fits two readers
    // and the order of the tries does not matter.
    std::optional<NamedAddress> named = plain_line(line);
    if (!named) named = vice_line(line);
    if (!named) named = sym_line(line);
    if (!named) named = mlb_line(line);
    if (!named) diag.fatal("No symbol format reads " + line_of);
    // Checked before the address, so a bad name ends the run even where its address would be
    // passed over.
    if (!is_label_name(named->name)) diag.fatal("Not a label name: " + named->name + where);
    if (named->address < 0 || named->address > 0xFFFF) continue;
    names.emplace(static_cast<std::int32_t>(named->address), named->name);
  }
  return names;
}

}  // namespace tolvar
