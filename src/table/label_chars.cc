#include "table/label_chars.h"

#include <string_view>

#include "edition.h"

namespace tolvar {
namespace {

// Printable characters that end a label name.
constexpr std::string_view narrow_class_excluded = "{}()[]<>!^&|*.,/\\$:;\"'`-+=%";
constexpr std::string_view wide_class_excluded = "()[],:+-";

}  // namespace

bool is_label_char(char c) {
  auto code = static_cast<signed char>(c);
  if (code <= 0x20) return false;
  if constexpr (edition::wide_label_class) {
    return wide_class_excluded.find(c) == std::string_view::npos;
  } else {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    return letter || narrow_class_excluded.find(c) == std::string_view::npos;
  }
}

}  // namespace tolvar
