// The listing: a line for every source line (its number, its address, the
// bytes it placed as the final image holds them, and the line as written),
// then the labels by name and by value. Written in one walk over the pass's
// line records and the kept source text.
#pragma once

#include <string>
#include <string_view>

namespace tolvar {

struct Assembly;

// The listing of a complete run.
std::string listing_text(const Assembly& assembly);

// The listing of a run that failed with `message`: the lines before the
// failing one, bytes that wait for a label or an expression shown as "??",
// then the error in the gnu form and a line saying that the run failed.
std::string failed_listing_text(const Assembly& assembly, std::string_view message);

}  // namespace tolvar
