// The pass: every line of the source, from the first to the last, read,
// normalised and assembled into the code image.
#pragma once

#include <cstdint>

namespace tolvar {

struct Assembly;
class ByteSource;

// Sets the image length to the final position.
void assemble_source(Assembly& assembly, ByteSource& input, std::int32_t start_position);

}  // namespace tolvar
