#include "run/argument_settings.h"

#include <memory>
#include <new>

#include "run/options.h"
#include "source/assembly.h"

namespace tolvar {

Settings settings_after_arguments(std::span<const std::string> arguments, DataFileOpener& files,
                                  std::span<const std::string> table_dirs) {
  auto assembly = std::make_unique<Assembly>();
  try {
    process_arguments(*assembly, files, arguments, option_table, table_dirs);
  } catch (const FatalError&) {
    // A data file that cannot be read ends the run; the settings so far stand.
  } catch (const std::bad_alloc&) {
  }
  return assembly->settings;
}

}  // namespace tolvar
