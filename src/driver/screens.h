// The help and version screens.
#pragma once

namespace tolvar {

struct Assembly;

void print_help_screen(Assembly& assembly);
void print_version_screen(Assembly& assembly);

}  // namespace tolvar
