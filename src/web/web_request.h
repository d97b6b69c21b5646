// The page's request and the module's answer as one run's bytes: the
// arguments, the files the run may open (data files, a --source file) and
// standard input go in; standard output, standard error, the exit status
// and the files the run wrote come out. Every text is a length (32 bits,
// little-endian) and its bytes, so any byte, NUL included, passes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/run.h"

namespace tolvar::web {

struct WebRequest {
  std::vector<std::string> arguments;
  std::map<std::string, std::string> files;
  std::string input;
};

// Request: count, arguments; count, (name, contents) pairs; the input.
// Empty when the bytes do not hold exactly one request.
std::optional<WebRequest> decode_request(std::string_view bytes);

// Answer: status, standard output, standard error; count, (name, contents)
// pairs of the files written.
std::string encode_answer(const RunOutput& output, const std::map<std::string, std::string>& written);

}  // namespace tolvar::web
