// The WebAssembly module's one entry point: a whole run, in memory, from
// the bytes of a request (see web_request.h) to the bytes of its answer;
// the files the run writes (-o, --listing, --symbols) are kept in memory.
// The page makes a new instance of the module for every run.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/streams.h"
#include "run/run.h"
#include "web/web_request.h"

namespace {

// The answer in a buffer of malloc's that the caller frees; null when
// there is no memory for it.
unsigned char* copy_out(const std::string& answer, std::size_t* size) {
  auto* buffer = static_cast<unsigned char*>(std::malloc(answer.size() > 0 ? answer.size() : 1));
  if (buffer == nullptr) return nullptr;
  std::memcpy(buffer, answer.data(), answer.size());
  *size = answer.size();
  return buffer;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE unsigned char* tolvar_web_run(const unsigned char* request, std::size_t request_size,
                                                              std::size_t* answer_size) {
  *answer_size = 0;
  std::string_view bytes(reinterpret_cast<const char*>(request), request_size);
  std::optional<tolvar::web::WebRequest> decoded = tolvar::web::decode_request(bytes);
  if (!decoded) return nullptr;
  tolvar::MemoryOpener files;
  files.files = std::move(decoded->files);
  tolvar::StringSource input(decoded->input);
  tolvar::MemorySink written;
  tolvar::RunOutput output = tolvar::run_tolvar(decoded->arguments, files, input, written);
  return copy_out(tolvar::web::encode_answer(output, written.files), answer_size);
}
