// The listing: a line for every source line (its number, its address, the
// bytes it placed as the final image holds them, "--" for one that a BUILD
// back left out of the image, and the line as written, tabs expanded),
// then the labels by name and by value. Written in one walk over the pass's
// line records and the kept source text.
#pragma once

#include <string_view>

namespace tolvar {

struct Assembly;
class TextOut;

// The listing of a complete run.
void write_listing(const Assembly& assembly, TextOut& out);

// The listing of a run that failed with `message`: the lines before the
// failing one, bytes that wait for a label or an expression shown as "??",
// then the error in the gnu form and a line saying that the run failed.
void write_failed_listing(const Assembly& assembly, std::string_view message, TextOut& out);

}  // namespace tolvar
