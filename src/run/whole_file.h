// A small input file read whole: an image, a label or range file, an
// argument file.
#pragma once

#include <string>

namespace tolvar {

struct Assembly;
class DataFileOpener;

// Every byte of `path`; ends the run with "Cannot open ROLE PATH" or
// "Cannot read ROLE PATH".
std::string read_whole(Assembly& assembly, DataFileOpener& files, const std::string& path, const std::string& role);

}  // namespace tolvar
