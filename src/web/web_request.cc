#include "web/web_request.h"

#include <cstdint>

namespace tolvar::web {

namespace {

// Reads the request front to back; any short read leaves it failed.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  std::uint32_t number() {
    if (failed_ || bytes_.size() - at_ < 4) {
      failed_ = true;
      return 0;
    }
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes_[at_ + static_cast<std::size_t>(i)]);
    at_ += 4;
    return value;
  }

  std::string text() {
    const std::size_t length = number();
    if (failed_ || bytes_.size() - at_ < length) {
      failed_ = true;
      return {};
    }
    std::string value(bytes_.substr(at_, length));
    at_ += length;
    return value;
  }

  bool finished_cleanly() const { return !failed_ && at_ == bytes_.size(); }
  bool failed() const { return failed_; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

void put_number(std::string& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}

void put_text(std::string& bytes, std::string_view text) {
  put_number(bytes, static_cast<std::uint32_t>(text.size()));
  bytes += text;
}

}  // namespace

std::optional<WebRequest> decode_request(std::string_view bytes) {
  Reader reader(bytes);
  WebRequest request;
  for (std::uint32_t n = reader.number(); n > 0 && !reader.failed(); --n) request.arguments.push_back(reader.text());
  for (std::uint32_t n = reader.number(); n > 0 && !reader.failed(); --n) {
    std::string name = reader.text();
    request.files[name] = reader.text();
  }
  request.input = reader.text();
  if (!reader.finished_cleanly()) return std::nullopt;
  return request;
}

std::string encode_answer(const RunOutput& output, const std::map<std::string, std::string>& written) {
  std::string bytes;
  put_number(bytes, static_cast<std::uint32_t>(output.status));
  put_text(bytes, output.out);
  put_text(bytes, output.err);
  put_number(bytes, static_cast<std::uint32_t>(written.size()));
  for (const auto& [name, contents] : written) {
    put_text(bytes, name);
    put_text(bytes, contents);
  }
  return bytes;
}

}  // namespace tolvar::web
