// How a run reports: the offending text (show_line), the fatal error that
// ends the run, and allocation failure turned into that fatal error.
// Nothing here writes to a file descriptor: the run collects standard output
// and standard error, and main writes them when the run is over.
#pragma once

#include <new>
#include <string>
#include <string_view>

#include "driver/settings.h"

namespace tolvar {

// Thrown by fatal(); caught once, where the run ends.
struct FatalError {
  std::string message;
};

class Diagnostics {
 public:
  explicit Diagnostics(const Settings& settings) : settings_(settings) {}

  // Shows the text that caused an error: on standard error as "Line: |...|",
  // or in debug-piped mode as a debugger script on standard output.
  void show_line(std::string_view text);

  // Ends the run; the message becomes "Fatal error: <message>".
  [[noreturn]] void fatal(std::string_view message);

  // show_line(text), then fatal(message).
  [[noreturn]] void fatal_showing(std::string_view text, std::string_view message);

  std::string out;  // what the run writes on standard output
  std::string err;  // what the run writes on standard error

 private:
  const Settings& settings_;
};

// Runs an allocating step; running out of memory ends the run with
// "Not enough memory".
template <typename Allocate>
decltype(auto) checked_alloc(Allocate&& allocate) {
  try {
    return allocate();
  } catch (const std::bad_alloc&) {
    throw FatalError{"Not enough memory"};
  }
}

}  // namespace tolvar
