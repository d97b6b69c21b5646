/*
 * Reads a ranges file into a list of ranges, in the order of the file. read_range_file cuts the
 * text into lines, drops comments, splits the rest with words_of, and checks the addresses, the
 * role and the overlap in turn. The first bad line ends the run, and the code after each check
 * relies on fatal() not returning.
 */
#include "disassembly/range_file.h"

#include <iterator>
#include <map>
#include <optional>

#include "base/diagnostics.h"
#include "disassembly/address_text.h"
#include "output/hex_digits.h"

namespace tolvar {
namespace {

// The match is exact, upper and lower case included. ByteRole::flow has no word here, so a ranges
// file cannot ask for it.
std::optional<ByteRole> role_named(std::string_view word) {
  if (word == "code") return ByteRole::code;
  if (word == "bytes") return ByteRole::bytes;
  if (word == "words") return ByteRole::words;
  if (word == "text") return ByteRole::text;
  if (word == "skip") return ByteRole::skip;
  return std::nullopt;
}

// The words of a line, spaces and tabs between them.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  while (true) {
    std::size_t from = line.find_first_not_of(" \t");
    if (from == std::string_view::npos) return words;
    line.remove_prefix(from);
    std::size_t end = line.find_first_of(" \t");
    words.push_back(line.substr(0, end));
    if (end == std::string_view::npos) return words;
    line.remove_prefix(end);
  }
}

}  // namespace

std::vector<ByteRange> read_range_file(Diagnostics& diag, std::string_view text, const std::string& file_name) {
  std::vector<ByteRange> ranges;
  std::map<std::int32_t, std::int32_t> taken;  // first address to last, of the ranges read
  // Blank and comment lines are counted too, so the number in a message is the line's place in the
  // file.
  for (std::uint32_t number = 1; !text.empty(); ++number) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> words = words_of(line);
    if (words.empty()) continue;
    std::string where = " on line " + std::to_string(number) + " of " + file_name;
    if (words.size() != 3) diag.fatal("A range is START END ROLE" + where);
    std::optional<std::int32_t> first = address_value(words[0]);
    std::optional<std::int32_t> last = address_value(words[1]);
    if (!first || !last) {
      diag.fatal("Not an address from 0 to $FFFF: " + std::string(first ? words[1] : words[0]) + where);
    }
    std::optional<ByteRole> role = role_named(words[2]);
    if (!role) diag.fatal("Unknown range role " + std::string(words[2]) + where + " (code, bytes, words, text or skip)");
    // Equal addresses pass: they make a range of one byte.
    if (*last < *first) diag.fatal("The range ends before it starts" + where);
    // The earlier range that starts last at or before this one's end is
    // the only one that can overlap it.
    auto after = taken.upper_bound(*last);
    // With $1000-$10FF and $2000-$20FF taken, a new $1080-$1200 finds $2000 as `after`; the range
    // before it ends at $10FF, which is not below $1080, so they overlap. This works because the
    // ranges in `taken` never overlap each other.
    if (after != taken.begin() && std::prev(after)->second >= *first) {
      diag.fatal("The range overlaps the range " + dollar_hex(std::prev(after)->first) + " " +
                 dollar_hex(std::prev(after)->second) + where);
    }
    taken.emplace(*first, *last);
    ranges.push_back(ByteRange{*first, *last, *role});
  }
  return ranges;
}

}  // namespace tolvar
