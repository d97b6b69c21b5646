// The settings that a run's arguments leave, for a caller that needs the
// run's dialect (the comment delimiter, --extended) without running it.
// The arguments are applied as a run applies them, data files loaded and
// all; one that ends the run early leaves the settings met before it.
#pragma once

#include <span>
#include <string>

#include "base/settings.h"

namespace tolvar {

class DataFileOpener;

Settings settings_after_arguments(std::span<const std::string> arguments, DataFileOpener& files,
                                  std::span<const std::string> table_dirs = {});

}  // namespace tolvar
