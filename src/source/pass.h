// The pass: every line of the source, from the first to the last, read,
// normalised and assembled into the code image.
#pragma once

#include <cstdint>
#include <string>

namespace tolvar {

struct Assembly;
struct Settings;
class ByteSource;

// The name reports give the program: "--source-name", else the "--source"
// file, else "<stdin>".
std::string source_display_name(const Settings& settings);

// Sets the image length to the final position.
void assemble_source(Assembly& assembly, ByteSource& input, std::int32_t start_position);

}  // namespace tolvar
