// The help and version screens.
#pragma once

namespace tolvar {

struct Assembly;

void print_help_screen(Assembly& assembly);
void print_version_screen(Assembly& assembly);
// The options beyond the classic set, one line each.
void print_extensions_screen(Assembly& assembly);
// The release version alone ("1.1.0"), for scripts and packaging.
void print_version_number(Assembly& assembly);

}  // namespace tolvar
