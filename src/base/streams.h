// Byte sources for the source program and the data files, the opener that
// finds data files by name, and the sink that output files go to. Real runs
// read file descriptors in large blocks and write files of the file system;
// tests and fuzzers read strings held in memory and collect files there.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "base/held_bytes.h"

namespace tolvar {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Every byte of the source at once, without reading them, where the
  // source can do that (a file, mapped into memory); null when it cannot.
  // The bytes are those from the first on, whatever was read before.
  virtual std::shared_ptr<const HeldBytes> whole() { return nullptr; }
  // Reads up to `capacity` bytes; 0 means the end of the input or a read
  // error, which failed() tells apart.
  virtual std::size_t read_some(char* buffer, std::size_t capacity) = 0;
  // Goes back to the first byte if the source can; otherwise stays put.
  virtual void rewind() {}
  // True once a read has failed (a directory on standard input, an I/O error).
  virtual bool failed() const { return false; }
  // How many bytes the source holds, when it can tell (a file); else 0.
  virtual std::size_t size_hint() const { return 0; }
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
  std::size_t size_hint() const override;
  // A regular file that is not empty is mapped; a file that shrinks while
  // it is mapped ends the process with SIGBUS, as with any mapped file.
  std::shared_ptr<const HeldBytes> whole() override;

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
  std::size_t size_hint() const override { return bytes_.size(); }
  std::shared_ptr<const HeldBytes> whole() override;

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

// Standard output or standard error, written as the run goes. A
// non-blocking descriptor that is full for now is waited for.
class FdStream {
 public:
  explicit FdStream(int fd) : fd_(fd) {}
  // False once a write has failed; later writes are then dropped.
  bool write(std::string_view bytes);
  bool failed() const { return failed_; }

 private:
  int fd_;
  bool failed_ = false;
};

// A file written in pieces. It replaces its path only when committed, as a
// whole; one dropped uncommitted leaves the path as it was.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // False once a write has failed; later writes are then ignored.
  virtual bool write(std::string_view bytes) = 0;
  // Puts the file in place; false when it cannot be (it is then dropped).
  virtual bool commit() = 0;
};

// How an output file takes the place of the file at its path.
enum class Replacement {
  // A new file is renamed over the old one on commit: a reader sees the
  // old file or the new one, never a part.
  whole,
  // An existing file's own pages are written over and the file is cut to
  // its new length on commit. A large report rewritten on every run costs
  // far less so, since no pages are freed and taken anew; a reader may see
  // it half rewritten, and a failed write leaves it so.
  in_place,
};

// Where a run's output files (the image, the listing, the symbols) go.
class FileSink {
 public:
  virtual ~FileSink() = default;
  // A file to write at `path` in pieces; null when it cannot be created.
  // By default the pieces are gathered and handed to write_file on commit.
  virtual std::unique_ptr<OutputFile> open_file(const std::string& path, Replacement replacement);
  // Replaces the file at `path` with `bytes` as a whole: a reader sees the
  // old file or the complete new one, never a part. Returns false when the
  // file cannot be written; it is then as it was.
  virtual bool write_file(const std::string& path, std::string_view bytes) = 0;
  // True when the run's standard output is a terminal (binary images are
  // not written there).
  virtual bool output_is_terminal() const { return false; }
};

// Files of the file system: the bytes go to a new file in the same
// directory, which is then renamed over `path`.
class FileSystemSink : public FileSink {
 public:
  std::unique_ptr<OutputFile> open_file(const std::string& path, Replacement replacement) override;
  bool write_file(const std::string& path, std::string_view bytes) override;
  bool output_is_terminal() const override;
};

// Files collected in memory, by path.
class MemorySink : public FileSink {
 public:
  std::map<std::string, std::string> files;
  std::set<std::string> unwritable;  // paths whose writing fails
  bool terminal = false;
  bool write_file(const std::string& path, std::string_view bytes) override;
  bool output_is_terminal() const override { return terminal; }
};

}  // namespace tolvar
