#include "driver/run.h"

#include <memory>

#include "source/assembly.h"
#include "driver/image_output.h"
#include "driver/options.h"
#include "base/streams.h"
#include "source/pass.h"
#include "symbols/fixups.h"
#include "table/data_file.h"

namespace tolvar {

namespace {

// The program's bytes: standard input, or the file named by --source.
std::unique_ptr<ByteSource> open_source(Assembly& a, DataFileOpener& files) {
  const std::string& path = a.settings.source_path;
  std::unique_ptr<ByteSource> source = files.open(path);
  if (!source) {
    a.diag.locate_file(path);
    a.diag.fatal("Cannot open source file " + path);
  }
  return source;
}

int assemble(Assembly& a, DataFileOpener& files, ByteSource& input, std::span<const std::string> arguments) {
  if (std::optional<int> early = process_arguments(a, files, arguments)) return *early;
  if (a.table.table_is_empty()) load_data_file(a.table, a.diag, files, "default.dat");
  // Reports after the pass need the lines again.
  a.sources.keep_text = a.settings.gnu_errors;
  std::unique_ptr<ByteSource> named_source;
  if (!a.settings.source_path.empty()) named_source = open_source(a, files);
  assemble_source(a, named_source ? *named_source : input, 0, &files);
  resolve_fixups(a, a.fixups, a.labels);
  print_image(a);
  return 0;
}

}  // namespace

RunOutput run_tolvar(std::span<const std::string> arguments, DataFileOpener& files, ByteSource& input) {
  auto assembly = std::make_unique<Assembly>();
  Assembly& a = *assembly;
  RunOutput result;
  try {
    result.status = assemble(a, files, input, arguments);
  } catch (const FatalError& error) {
    a.diag.report_fatal(error.message);
    result.status = 1;
  } catch (const std::bad_alloc&) {
    a.diag.report_fatal("Not enough memory");
    result.status = 1;
  }
  release_all(a);
  result.out = std::move(a.diag.out);
  result.err = std::move(a.diag.err);
  return result;
}

}  // namespace tolvar
