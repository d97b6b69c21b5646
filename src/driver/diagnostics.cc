#include "driver/diagnostics.h"

namespace tolvar {

void Diagnostics::show_line(std::string_view text) {
  if (settings_.debug_piped) {
    out += "a\n";
    out += text;
    out += "\n\nu\nq\n";
  } else {
    err += "Line: |";
    err += text;
    err += "|\n";
  }
}

void Diagnostics::fatal(std::string_view message) { throw FatalError{std::string(message)}; }

void Diagnostics::fatal_showing(std::string_view text, std::string_view message) {
  show_line(text);
  fatal(message);
}

}  // namespace tolvar
