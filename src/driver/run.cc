#include "driver/run.h"

#include <memory>

#include "driver/assembly.h"
#include "driver/data_file_search.h"
#include "driver/image_output.h"
#include "driver/options.h"
#include "driver/streams.h"
#include "source/pass.h"
#include "symbols/fixups.h"
#include "table/data_file.h"

namespace tolvar {

void release_all(Assembly& a) {
  a.fixups.release_fixups();
  a.labels.release_labels();
  a.table.release_table();
}

namespace {

int assemble(Assembly& a, DataFileOpener& files, ByteSource& input, std::span<const std::string> arguments,
             std::span<const std::string> table_dirs) {
  DataFileSearch search(files, table_dirs);
  if (std::optional<int> early = process_arguments(a, search, arguments)) return *early;
  if (a.table.table_is_empty()) load_data_file(a, files, "default.dat");
  assemble_source(a, input, 0);
  resolve_fixups(a);
  print_image(a);
  return 0;
}

}  // namespace

RunOutput run_tolvar(std::span<const std::string> arguments, DataFileOpener& files, ByteSource& input,
                     std::span<const std::string> table_dirs) {
  auto assembly = std::make_unique<Assembly>();
  Assembly& a = *assembly;
  RunOutput result;
  try {
    result.status = assemble(a, files, input, arguments, table_dirs);
  } catch (const FatalError& error) {
    a.diag.err += "Fatal error: " + error.message + "\n";
    result.status = 1;
  } catch (const std::bad_alloc&) {
    a.diag.err += "Fatal error: Not enough memory\n";
    result.status = 1;
  }
  release_all(a);
  result.out = std::move(a.diag.out);
  result.err = std::move(a.diag.err);
  return result;
}

}  // namespace tolvar
