// The lines of the bytes a ranges file (or the flow) says are data: DB
// lines of byte values, DW lines of words (whose values may become
// labels), and DB lines of strings for text. Each is proved with the rest;
// a words or text line that does not prove becomes byte lines.
#pragma once

#include <cstddef>
#include <vector>

#include "disassembly/image_input.h"
#include "disassembly/program_lines.h"
#include "disassembly/range_file.h"

namespace tolvar {

// Lines for `length` bytes of the image from offset `from`, read as
// `role` (bytes, words or text). Byte lines hold one byte each here;
// they are joined later, up to 8 a line, where no label is wanted.
void add_data_lines(std::vector<ProgramLine>& lines, const ImageBytes& image, std::size_t from, std::size_t length,
                    ByteRole role, bool big_endian);

}  // namespace tolvar
