// Byte sources for the source program and the data files, and the opener
// that finds data files by name. Real runs read file descriptors in large
// blocks; tests and fuzzers read strings held in memory.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace tolvar {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `capacity` bytes; 0 means the end of the input or a read
  // error, which failed() tells apart.
  virtual std::size_t read_some(char* buffer, std::size_t capacity) = 0;
  // Goes back to the first byte if the source can; otherwise stays put.
  virtual void rewind() {}
  // True once a read has failed (a directory on standard input, an I/O error).
  virtual bool failed() const { return false; }
};

// A file descriptor, owned or not.
class FdSource : public ByteSource {
 public:
  FdSource(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~FdSource() override;
  FdSource(const FdSource&) = delete;
  FdSource& operator=(const FdSource&) = delete;
  std::size_t read_some(char* buffer, std::size_t capacity) override;
  void rewind() override;
  bool failed() const override { return failed_; }

 private:
  int fd_;
  bool owned_;
  bool failed_ = false;
};

// Bytes held in memory (the text is not copied: it must outlive the source).
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t read_some(char* buffer, std::size_t capacity) override;
  void rewind() override { offset_ = 0; }

 private:
  std::string_view bytes_;
  std::size_t offset_ = 0;
};

class DataFileOpener {
 public:
  virtual ~DataFileOpener() = default;
  // Null when the file cannot be opened for reading.
  virtual std::unique_ptr<ByteSource> open(const std::string& name) = 0;
};

// Opens files of the file system; a directory cannot be opened as a data file.
class FileSystemOpener : public DataFileOpener {
 public:
  std::unique_ptr<ByteSource> open(const std::string& name) override;
};

// Files held in memory, by name.
class MemoryOpener : public DataFileOpener {
 public:
  std::map<std::string, std::string> files;
  std::unique_ptr<ByteSource> open(const std::string& name) override;
};

}  // namespace tolvar
