// Names as reports show them. A file name reaches standard error and the
// listing from the command line or from an INCLUDE string, where it may
// hold control characters: shown raw, they would drive the terminal or
// forge a line of their own. A name holding one is shown with every control
// character as \xHH (a line feed as \n, a tab as \t) and every backslash
// doubled; a name without one is shown as it is.
#pragma once

#include <string>
#include <string_view>

namespace tolvar {

std::string shown_name(std::string_view name);

}  // namespace tolvar
