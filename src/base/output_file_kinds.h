// The two kinds of file an output goes to, alike on every system: a
// regular file is replaced whole (a new file beside it, put in its place
// on commit), and anything else (a device, a pipe, a terminal) is written
// as the pieces come. Each system's streams source gives the two calls on
// descriptors they are made of.
#pragma once

#include <string>
#include <string_view>

#include "base/streams.h"
#include "base/temporary_files.h"

namespace tolvar {

// Every byte written to `fd`, waiting while it is full for now; false on a
// write error.
bool write_all(int fd, std::string_view bytes);
// False when the system reports that the bytes did not all reach the file.
bool close_descriptor(int fd);

class ReplacingFile : public OutputFile {
 public:
  ReplacingFile(const std::string& target, mode_t mode) : file_(target, mode) {}
  bool is_open() const { return file_.is_open(); }
  bool write(std::string_view bytes) override {
    written_ = written_ && write_all(file_.fd(), bytes);
    return written_;
  }
  bool finish() override { return file_.close_file() && written_; }
  bool commit() override { return file_.rename_over_target(); }

 private:
  TemporaryFile file_;
  bool written_ = true;
};

class DirectFile : public OutputFile {
 public:
  explicit DirectFile(int fd) : fd_(fd) {}
  ~DirectFile() override {
    if (fd_ >= 0) close_descriptor(fd_);
  }
  DirectFile(const DirectFile&) = delete;
  DirectFile& operator=(const DirectFile&) = delete;
  bool write(std::string_view bytes) override {
    written_ = written_ && write_all(fd_, bytes);
    return written_;
  }
  bool finish() override {
    bool closed = close_descriptor(fd_);
    fd_ = -1;
    return closed && written_;
  }
  bool commit() override { return true; }
  bool waits_for_commit() const override { return false; }

 private:
  int fd_;
  bool written_ = true;
};

}  // namespace tolvar
