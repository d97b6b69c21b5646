// Byte sources for the source program and the data files, the opener that
// finds data files by name, and the sink that output files go to. Real runs
// read file descriptors in large blocks and write files of the file system;
// tests and fuzzers read strings held in memory and collect files there.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_identity.h"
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
  // Which file the bytes come from, when they come from a regular file or
  // one held in memory by name.
  virtual std::optional<FileIdentity> identity() const { return std::nullopt; }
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
  std::optional<FileIdentity> identity() const override;

 private:
  int fd_;
  bool owned_;
  bool failed_ = false;
};

// Bytes held in memory (the text is not copied: it must outlive the source).
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string_view bytes) : bytes_(bytes) {}
  // Bytes of the file known as `identity`.
  StringSource(std::string_view bytes, FileIdentity identity) : bytes_(bytes), identity_(std::move(identity)) {}
  std::size_t read_some(char* buffer, std::size_t capacity) override;
  void rewind() override { offset_ = 0; }
  std::size_t size_hint() const override { return bytes_.size(); }
  std::shared_ptr<const HeldBytes> whole() override;
  std::optional<FileIdentity> identity() const override { return identity_; }

 private:
  std::string_view bytes_;
  std::optional<FileIdentity> identity_;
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

// Files held in memory, by name (which is their identity).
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

// A file written in pieces, then put in place. One dropped before its
// commit leaves its path as it was.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // False once a write has failed; later writes are then ignored.
  virtual bool write(std::string_view bytes) = 0;
  // Ends the writing; false when a write failed or the bytes did not all
  // reach the file.
  virtual bool finish() = 0;
  // Puts the finished file at its path; false when it cannot be.
  virtual bool commit() = 0;
  // False for what is written as it goes (a device, a pipe, a terminal):
  // its bytes are out before the commit.
  virtual bool waits_for_commit() const { return true; }
};

// Where a run's output files (the image, the listing, the symbols) go.
class FileSink {
 public:
  virtual ~FileSink() = default;
  // A file to write at `path`; null when it cannot be made.
  virtual std::unique_ptr<OutputFile> open_file(const std::string& path) = 0;
  // The file that writing `path` reaches (see file_identity.h).
  virtual std::optional<FileIdentity> identify(const std::string& path) const = 0;
  // Commits the files in order, as one step; the index of the first that
  // could not be committed, or nothing.
  virtual std::optional<std::size_t> commit_all(std::span<const std::unique_ptr<OutputFile>> files);
  // True when the run's standard output is a terminal (binary images are
  // not written there).
  virtual bool output_is_terminal() const { return false; }
};

// Files of the file system. A regular file is written as a new file in its
// directory, with the permissions of the file it replaces, and renamed
// over it: a reader sees the old file or the new one, never a part. A
// symbolic link stays a link: the file it points at is replaced (or made,
// when it points at nothing yet). Anything else (a device, a pipe) is
// written as it is.
class FileSystemSink : public FileSink {
 public:
  std::unique_ptr<OutputFile> open_file(const std::string& path) override;
  std::optional<FileIdentity> identify(const std::string& path) const override;
  std::optional<std::size_t> commit_all(std::span<const std::unique_ptr<OutputFile>> files) override;
  bool output_is_terminal() const override;
};

// Files collected in memory, by path; a file is known by its path.
class MemorySink : public FileSink {
 public:
  std::map<std::string, std::string> files;
  std::set<std::string> unwritable;  // paths whose writing fails
  bool terminal = false;
  std::unique_ptr<OutputFile> open_file(const std::string& path) override;
  std::optional<FileIdentity> identify(const std::string& path) const override;
  bool output_is_terminal() const override { return terminal; }
};

// Opens through another opener and notes every file it opens, with the
// role that `role` holds at the time ("data file", "source file"...).
class NotingOpener : public DataFileOpener {
 public:
  struct Opened {
    const char* role;
    std::string path;
    FileIdentity identity;
  };
  explicit NotingOpener(DataFileOpener& files) : files_(files) {}
  std::unique_ptr<ByteSource> open(const std::string& name) override;

  const char* role = "data file";
  std::vector<Opened> opened;

 private:
  DataFileOpener& files_;
};

}  // namespace tolvar
