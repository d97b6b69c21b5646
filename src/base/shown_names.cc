#include "base/shown_names.h"

#include <algorithm>

namespace tolvar {
namespace {

bool is_control(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte < 0x20U || byte == 0x7FU;
}

}  // namespace

std::string shown_name(std::string_view name) {
  if (std::none_of(name.begin(), name.end(), is_control)) return std::string(name);
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string shown;
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      shown += "\\\\";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (is_control(c)) {
      shown += "\\x";
      shown += digits[byte >> 4U];
      shown += digits[byte & 0xFU];
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace tolvar
