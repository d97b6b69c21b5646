#include "source/pass.h"

#include "driver/assembly.h"
#include "driver/streams.h"
#include "source/line_assembler.h"
#include "source/line_reader.h"

namespace tolvar {

void assemble_source(Assembly& a, ByteSource& input, std::int32_t start_position) {
  std::int32_t position = start_position;
  input.rewind();
  SourceReader reader(input, a.settings.comment_delimiter);
  std::string work;
  // The end of input is tested before each read, so input that ends with a
  // line feed yields one more, empty line.
  while (!reader.at_end()) {
    // assemble_line normalises the spaces.
    work.assign(reader.read_source_line(a.diag));
    std::int64_t next = std::int64_t{position} + assemble_line(a, position, work);
    require_position(a.diag, next);
    position = static_cast<std::int32_t>(next);
  }
  a.image.length = position;
}

}  // namespace tolvar
