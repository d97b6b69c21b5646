// The disassembler's options: --disassemble FILE, --origin ADDR,
// --input-format NAME, --labels FILE, --ranges FILE, --entry ADDR,
// --no-addresses and --identify FILE. All but the last only note what is asked; the disassembly runs after the
// arguments, in place of the pass. --identify ranks the tables at once and
// the run ends after the arguments.
#pragma once

#include <optional>
#include <string>

#include "run/options.h"

namespace tolvar {

struct Assembly;
class FileSink;
class NotingOpener;

// The rows of the option tables (options.cc).
std::optional<int> set_disassembly_image(ValueOptionContext& context, const std::string& path);
std::optional<int> set_disassembly_origin(ValueOptionContext& context, const std::string& address);
std::optional<int> set_disassembly_input_format(ValueOptionContext& context, const std::string& name);
std::optional<int> set_disassembly_labels(ValueOptionContext& context, const std::string& path);
std::optional<int> set_disassembly_ranges(ValueOptionContext& context, const std::string& path);
std::optional<int> add_disassembly_entry(ValueOptionContext& context, const std::string& address);
std::optional<int> leave_out_disassembly_addresses(ValueOptionContext& context);
std::optional<int> identify_tables(ValueOptionContext& context, const std::string& path);

bool disassembly_requested(const Assembly& assembly);

// Reads the image, disassembles it with the tables loaded and writes the
// program on standard output or to the -o file.
void run_disassembly(Assembly& assembly, NotingOpener& files, FileSink& sink);

}  // namespace tolvar
