// Windows' file calls take names in UTF-16; tolvar keeps them in UTF-8, as
// its arguments and sources spell them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvar {

// Nothing when `text` is not UTF-8.
std::optional<std::wstring> wide_from_utf8(std::string_view text);

// Unpaired surrogates become U+FFFD.
std::string utf8_from_wide(std::wstring_view text);

}  // namespace tolvar
