#include "run/whole_file.h"

#include <memory>

#include "base/streams.h"
#include "source/assembly.h"

namespace tolvar {

std::string read_whole(Assembly& a, DataFileOpener& files, const std::string& path, const std::string& role) {
  std::unique_ptr<ByteSource> source = files.open(path);
  if (!source) {
    a.diag.locate_file(path);
    a.diag.fatal("Cannot open " + role + " " + path);
  }
  std::string bytes;
  char buffer[65536];
  while (std::size_t got = source->read_some(buffer, sizeof buffer)) bytes.append(buffer, got);
  if (source->failed()) {
    a.diag.locate_file(path);
    a.diag.fatal("Cannot read " + role + " " + path);
  }
  return bytes;
}

}  // namespace tolvar
