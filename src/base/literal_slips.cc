/*
 * Recognises numbers and characters written in the notation of other assemblers or languages and
 * words a hint with the form accepted here. literal_slip_note sets a leading "-" aside, lets
 * meant_literal work out the replacement, and picks the sentence by the kind of slip. Text that
 * matches no known slip gives no note.
 */
#include "base/literal_slips.h"

#include <cctype>

#include "edition.h"

namespace tolvar {
namespace {

// Empty text is refused, so a bare "0x" or "$" is not taken for a number.
bool hex_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// "$" and the digits in capitals, leading zeros dropped.
std::string dollar_hex(std::string_view digits) {
  while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
  std::string text = "$";
  for (char c : digits) text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool has_lower(std::string_view text) {
  for (char c : text) {
    if (std::islower(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> meant_literal(std::string_view word) {
  std::size_t n = word.size();
  // "0FFh" becomes "$FF". The leading digit is required so that a name such as "BEACH" is not read
  // as $BEAC.
  if (n >= 2 && (word[n - 1] == 'H' || word[n - 1] == 'h') && std::isdigit(static_cast<unsigned char>(word[0])) &&
      hex_digits(word.substr(0, n - 1))) {
    return dollar_hex(word.substr(0, n - 1));
  }
  if (n >= 3 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X') && hex_digits(word.substr(2))) {
    return dollar_hex(word.substr(2));
  }
  // Only lower-case digits make this a slip: "$1f" gives "$1F", while "$1F" is already right and
  // gives nothing.
  if (n >= 2 && word[0] == '$' && hex_digits(word.substr(1)) && has_lower(word)) return dollar_hex(word.substr(1));
  // Exactly one printable character between quotes: 'A' gives 65.
  if (n == 3 && word[0] == '\'' && word[2] == '\'' && std::isprint(static_cast<unsigned char>(word[1]))) {
    return std::to_string(static_cast<unsigned char>(word[1]));
  }
  return std::nullopt;
}

std::optional<std::string> literal_slip_note(std::string_view text) {
  // Tested first, as "$(" opens an expression and no digits follow for meant_literal to match.
  if (!edition::has_expressions && text.starts_with("$(")) {
    return std::string(expressions_need_full_build);
  }
  std::string_view word = text.starts_with('-') ? text.substr(1) : text;
  std::optional<std::string> meant = meant_literal(word);
  if (!meant) return std::nullopt;
  if (word.starts_with('\'')) return "a character is written as its code: write " + *meant;
  return "a hexadecimal number is written with $ and capital digits: write " + *meant;
}

}  // namespace tolvar
