// What a run writes besides standard output and standard error: the image
// to the -o file (or in the --format to standard output), the symbol file
// and the listing. Each file is written whole to a file of its own first,
// and all of them are put in place only when every one is complete: a run
// that cannot write one of them replaces none. No output may be another
// output or one of the run's inputs. A successful run writes them all; a
// failed one only the listing, as the report of that failure.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/streams.h"

namespace tolvar {

struct Assembly;

// A file the run read (the source, a data file, an included file) or
// standard input, when that is a regular file.
using InputFile = NotingOpener::Opened;

// Before the pass: ends the run when the output settings cannot work (a
// binary image for a terminal, 16-bit words for a byte format).
void check_output_settings(Assembly& assembly, const FileSink& sink);

// After a complete run: the image, the symbols and the listing. A file that
// cannot be written ends the run without a listing of the failure.
void write_outputs(Assembly& assembly, FileSink& sink, std::span<const InputFile> inputs);

// A text made in place of the image (the disassembler's program): on
// standard output without -o, else the -o file, written whole and put in
// place as the image is. `role` names it in messages ("source file").
void write_text_output(Assembly& assembly, FileSink& sink, std::span<const InputFile> inputs, const char* role,
                       const std::string& text);

// After a failed run: the listing, when one was asked for. Returns the
// problem when it cannot be written.
std::optional<std::string> write_failed_listing(Assembly& assembly, FileSink& sink, std::span<const InputFile> inputs,
                                                std::string_view message);

}  // namespace tolvar
