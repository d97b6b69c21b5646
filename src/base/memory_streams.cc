// What the file system and the process's streams have in common on every
// system: bytes held in memory, files collected in memory, the opener
// that notes what it opens, and committing files in order.
#include <algorithm>
#include <cstring>

#include "base/streams.h"

namespace tolvar {
namespace {

// Text in memory that its owner keeps alive.
class ViewedBytes : public HeldBytes {
 public:
  explicit ViewedBytes(std::string_view bytes) : bytes_(bytes) {}
  std::string_view bytes() const override { return bytes_; }

 private:
  std::string_view bytes_;
};

// Pieces gathered in memory, put in the sink's map on commit.
class MemoryFile : public OutputFile {
 public:
  MemoryFile(MemorySink& sink, std::string path) : sink_(sink), path_(std::move(path)) {}
  bool write(std::string_view bytes) override {
    bytes_.append(bytes);
    return true;
  }
  bool finish() override { return !sink_.unwritable.count(path_); }
  bool commit() override {
    sink_.files[path_] = std::move(bytes_);
    return true;
  }

 private:
  MemorySink& sink_;
  std::string path_;
  std::string bytes_;
};

}  // namespace

std::size_t StringSource::read_some(char* buffer, std::size_t capacity) {
  std::size_t count = std::min(capacity, bytes_.size() - offset_);
  std::memcpy(buffer, bytes_.data() + offset_, count);
  offset_ += count;
  return count;
}

std::shared_ptr<const HeldBytes> StringSource::whole() {
  if (bytes_.empty()) return nullptr;
  return std::make_shared<ViewedBytes>(bytes_);
}

std::unique_ptr<ByteSource> MemoryOpener::open(const std::string& name) {
  auto found = files.find(name);
  if (found == files.end()) return nullptr;
  return std::make_unique<StringSource>(found->second, FileIdentity{0, 0, name});
}

std::optional<std::size_t> FileSink::commit_all(std::span<const std::unique_ptr<OutputFile>> files) {
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (!files[k]->commit()) return k;
  }
  return std::nullopt;
}

std::unique_ptr<OutputFile> MemorySink::open_file(const std::string& path) {
  return std::make_unique<MemoryFile>(*this, path);
}

std::optional<FileIdentity> MemorySink::identify(const std::string& path) const { return FileIdentity{0, 0, path}; }

std::unique_ptr<ByteSource> NotingOpener::open(const std::string& name) {
  std::unique_ptr<ByteSource> source = files_.open(name);
  if (source) {
    if (std::optional<FileIdentity> identity = source->identity()) opened.push_back({role, name, *identity});
  }
  return source;
}

}  // namespace tolvar
