// The pass: every line of the source, from the first to the last, read,
// normalised and assembled into the code image. In the extended dialect an
// INCLUDE line assembles another file's lines at that point.
#pragma once

#include <cstdint>
#include <string>

namespace tolvar {

struct Assembly;
struct Settings;
class ByteSource;
class DataFileOpener;

// The name reports give the program: "--source-name", else the "--source"
// file, else "<stdin>".
std::string source_display_name(const Settings& settings);

// Sets the image length to the final position. Included files are opened
// through `opener`; without one an INCLUDE line fails.
void assemble_source(Assembly& assembly, ByteSource& input, std::int32_t start_position);
void assemble_source(Assembly& assembly, ByteSource& input, std::int32_t start_position, DataFileOpener* opener);

// Included files nest at most this deep.
inline constexpr std::size_t max_include_depth = 16;

}  // namespace tolvar
