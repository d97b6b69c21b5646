/*
 * Upper-cases a line into `out` at unchanged offsets, copying quoted text and names whole by
 * lengths from quoted_length and kept_name_length.
 */
#include "base/case_folding.h"

#include <cstring>

#include "base/label_chars.h"
#include "base/quoted_text.h"

namespace tolvar {

std::size_t kept_name_length(std::string_view text, std::size_t at) {
  std::size_t from = at + 1;
  if (text[at] == '\\') {
    while (from < text.size() && is_label_char(text[from])) ++from;
    return from - at;
  }
  if (from < text.size() && text[from] == '.') ++from;
  return extended_name_end(text, from) - at;
}

void fold_case(std::string_view text, char* out) {
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    std::size_t kept = 0;
    if (c == '"' || c == '\'') {
      kept = quoted_length(text, i);
    } else if (c == '@' || c == '\\') {
      kept = kept_name_length(text, i);
    }
    // A length of 0 falls through to the single-character copy, so the loop still advances.
    if (kept > 0) {
      std::memmove(out + i, text.data() + i, kept);
      i += kept;
      continue;
    }
    // The unsigned subtraction wraps: 'a' gives 0, '@' gives 223, so one comparison suffices.
    out[i] = static_cast<unsigned char>(c - 'a') < 26 ? static_cast<char>(c - 'a' + 'A') : c;
    ++i;
  }
}

}  // namespace tolvar
