// A run's reports as the protocol's diagnostics, by the URI of the document
// they lie on. A report on a line of a file the run read lies on that file
// (an included file's error on the included file); one on a file as a whole
// or on none (a data file that cannot be found, a bad argument) lies on the
// first line of the document that was run, its file's name before its
// message. Columns are counted in UTF-16 units of the line as written. A
// failed run that made no report shows the first line it wrote.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace tolvar {

struct Document;
struct DocumentRun;
struct ServerState;

std::map<std::string, nlohmann::json> diagnostics_of(const DocumentRun& run, const Document& document,
                                                     const ServerState& state);

}  // namespace tolvar
