#include "e2e/corpus_export.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace tolvar::e2e {

namespace {

// A JSON string whose characters are the bytes: anything outside printable
// ASCII is \u00NN, so a reader takes the string back as Latin-1.
std::string json_bytes(std::string_view bytes) {
  std::string text = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      text += '\\';
      text += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      text += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
      text += escaped;
    }
  }
  return text + "\"";
}

const char* edition_of(const std::string& executable) {
  if (executable == full_binary()) return "full";
  if (executable == compact_binary()) return "compact";
  return "";
}

const char* stdin_mode_name(StdinMode mode) {
  switch (mode) {
    case StdinMode::File: return "file";
    case StdinMode::Pipe: return "pipe";
    case StdinMode::Closed: return "closed";
  }
  return "";
}

std::string test_name() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  return info ? std::string(info->test_suite_name()) + "." + info->name() : "";
}

std::string record(const Invocation& invocation, const ProcessResult& result) {
  std::string json = "{\"test\": " + json_bytes(test_name());
  json += ",\n \"edition\": " + json_bytes(edition_of(invocation.executable));
  json += ",\n \"args\": [";
  for (std::size_t i = 0; i < invocation.args.size(); ++i) json += (i ? ", " : "") + json_bytes(invocation.args[i]);
  json += "],\n \"files\": [";
  for (std::size_t i = 0; i < invocation.files.size(); ++i) {
    const CaseFile& file = invocation.files[i];
    json += std::string(i ? ",\n  " : "\n  ") + "{\"path\": " + json_bytes(file.path) +
            ", \"directory\": " + (file.is_directory ? "true" : "false") + ", \"contents\": " +
            json_bytes(file.contents) + (file.link_to.empty() ? "" : ", \"link\": " + json_bytes(file.link_to)) +
            (file.mode == 0 ? "" : ", \"mode\": " + std::to_string(file.mode)) + "}";
  }
  json += "],\n \"stdin\": " + json_bytes(invocation.stdin_bytes);
  json += ",\n \"stdin_mode\": " + json_bytes(stdin_mode_name(invocation.stdin_mode));
  json += ",\n \"stdin_offset\": " + std::to_string(invocation.stdin_offset);
  json += ",\n \"stdout_full\": " + std::string(invocation.stdout_mode == StdoutMode::DevFull ? "true" : "false");
  if (invocation.out_pattern) json += ",\n \"out_pattern\": " + json_bytes(*invocation.out_pattern);
  json += ",\n \"out\": " + json_bytes(result.out) + ",\n \"err\": " + json_bytes(result.err);
  json += ",\n \"status\": " + std::to_string(result.status) + ", \"signal\": " + std::to_string(result.signal);
  json += std::string(", \"timed_out\": ") + (result.timed_out ? "true" : "false") + "}\n";
  return json;
}

}  // namespace

void export_to_corpus(const Invocation& invocation, const ProcessResult& result, const std::string& unique) {
  const char* directory = std::getenv("TOLVAR_E2E_CORPUS");
  if (directory == nullptr || *directory == '\0') return;
  const std::string path = std::string(directory) + "/" + unique + ".json";
  std::ofstream stream(path, std::ios::binary);
  stream << record(invocation, result);
  if (!stream) throw std::runtime_error("cannot write " + path);
}

}  // namespace tolvar::e2e
