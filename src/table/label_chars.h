// The characters a label name is made of. Characters are compared as
// signed 8-bit values, so bytes 0x80..0xFF are never label characters.
#pragma once

namespace tolvar {

bool is_label_char(char c);

}  // namespace tolvar
