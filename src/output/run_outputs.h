// What a run writes besides standard output and standard error: the image
// to the -o file (or in the --format to standard output), the symbol file
// and the listing. Every file is written whole through the sink, and only
// when the run succeeds; the listing is the one file a failed run writes,
// as the report of that failure.
#pragma once

#include <string_view>

namespace tolvar {

struct Assembly;
class FileSink;

// Before the pass: ends the run when the output settings cannot work (a
// binary image for a terminal, 16-bit words for a byte format).
void check_output_settings(Assembly& assembly, const FileSink& sink);

// After a complete run: the image, then the symbols, then the listing.
void write_outputs(Assembly& assembly, FileSink& sink);

// After a failed run: the listing, when one was asked for. Returns false
// when it could not be written.
bool write_failed_listing(Assembly& assembly, FileSink& sink, std::string_view message);

}  // namespace tolvar
