/*
 * Carries out one run and collects its output, error text and status. run_tolvar sets up the
 * assembly and hands over to assemble, which applies the arguments, makes sure a table is loaded,
 * and then serves one of three ends: the language server, a disassembly, or the pass followed by
 * fixups and outputs. Fatal errors travel up as exceptions to run_tolvar, which reports them and
 * sets status 1. The opener noting the files and the assembly live outside the try, so the failure
 * report can still use both.
 */
#include "run/run.h"

#include <memory>

#include "source/assembly.h"
#include "run/disassembly_options.h"
#include "run/options.h"
#include "base/shown_names.h"
#include "base/streams.h"
#include "output/run_outputs.h"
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
    // Relies on fatal not returning: a null source handed back would make assemble fall back to
    // standard input.
    a.diag.fatal("Cannot open source file " + path);
  }
  return source;
}

int assemble(Assembly& a, NotingOpener& files, ByteSource& input, FileSink& sink,
             std::span<const std::string> arguments, std::span<const std::string> table_dirs, bool& serve) {
  files.role = "data file";
  if (std::optional<int> early = process_arguments(a, files, arguments, option_table, table_dirs)) return *early;
  // Comes before default.dat is loaded and before any input is read; serve is passed on to the
  // caller as serve_language.
  if (a.settings.language_server) {
    serve = true;
    return 0;
  }
  // The test is on the table, not on whether -f was given. The role set above still covers this
  // open.
  if (a.table.table_is_empty()) load_data_file(a.table, a.diag, files, "default.dat");
  if (disassembly_requested(a)) {
    run_disassembly(a, files, sink);
    return 0;
  }
  // Waits until the arguments are done, so the order of the output options does not matter, and
  // comes before the source is opened.
  check_output_settings(a, sink);
  // Reports after the pass and the listing need the lines again.
  a.sources.keep_text = a.settings.gnu_form() || !a.settings.listing_path.empty();
  a.records.wanted = !a.settings.listing_path.empty();
  std::unique_ptr<ByteSource> named_source;
  files.role = "source file";
  if (!a.settings.source_path.empty()) {
    named_source = open_source(a, files);
  } else if (std::optional<FileIdentity> identity = input.identity()) {
    // Standard input joins the opened files when it has an identity, so write_outputs and the
    // failure report receive it with the rest.
    files.opened.push_back({"standard input", "", *identity});
  }
  files.role = "included file";
  assemble_source(a, named_source ? *named_source : input, 0, &files);
  // Declared outside the try so that the handler can still read it and tie the error to its macro
  // call. The bare throw then passes the same error on to run_tolvar.
  std::size_t resolving = 0;
  try {
    resolve_fixups(a, a.fixups, a.labels, resolving);
  } catch (const FatalError&) {
    a.expansion_trail.note_fixup(a.diag, resolving);
    a.failed_call = a.expansion_trail.outermost_call(resolving);
    throw;
  }
  // Reached only when the pass and the fixups have raised no error.
  write_outputs(a, sink, files.opened);
  return 0;
}

// The report of the error that ended the run, and the listing of the
// failed run when one was asked for.
void report_failure(Assembly& a, FileSink& sink, std::span<const InputFile> inputs, const std::string& message) {
  // Reported before the listing is tried, so trouble with the listing cannot hide the error that
  // ended the run.
  a.diag.report_fatal(message);
  if (!a.listing_reached) return;
  std::optional<std::string> problem;
  try {
    problem = write_failed_listing(a, sink, inputs, message);
  } catch (const std::bad_alloc&) {
    // The listing of a run that ran out of memory may not fit either.
    if (message != "Not enough memory") problem = "Not enough memory";
  }
  // Stays silent when both the run and its listing ran out of memory, as the first report has said
  // so already.
  if (problem) a.diag.err += "Fatal error: " + shown_name(*problem) + "\n";
}

}  // namespace

RunOutput run_tolvar(std::span<const std::string> arguments, DataFileOpener& files, ByteSource& input,
                     std::span<const std::string> table_dirs) {
  // Lives until the inner call returns, which covers all its uses in the run.
  FileSystemSink sink;
  return run_tolvar(arguments, files, input, sink, table_dirs);
}

RunOutput run_tolvar(std::span<const std::string> arguments, DataFileOpener& files, ByteSource& input,
                     FileSink& sink, std::span<const std::string> table_dirs, FdStream* out_stream,
                     RunHooks hooks) {
  auto assembly = std::make_unique<Assembly>();
  Assembly& a = *assembly;
  a.hooks = hooks;
  // Connected before the arguments are applied, since these can already print and report.
  a.diag.report_to(hooks.reports);
  a.diag.drain_out_to(out_stream);
  RunOutput result;
  NotingOpener noted(files);
  try {
    result.status = assemble(a, noted, input, sink, arguments, table_dirs, result.serve_language);
  } catch (const FatalError& error) {
    report_failure(a, sink, noted.opened, error.message);
    result.status = 1;
  } catch (const std::bad_alloc&) {
    report_failure(a, sink, noted.opened, "Not enough memory");
    result.status = 1;
  }
  // Runs after success and failure alike, as both handlers above fall through to here.
  release_all(a);
  result.out = std::move(a.diag.out);
  result.err = std::move(a.diag.err);
  return result;
}

}  // namespace tolvar
