// The code image as hexadecimal text.
#pragma once

#include <string>

namespace tolvar {

struct Assembly;

// With spaces on: a line break before every 16 bytes, a space after each
// byte and a final line break (also for an empty image). With spaces off:
// two hex digits a byte and nothing else.
void print_image(Assembly& assembly);

}  // namespace tolvar
