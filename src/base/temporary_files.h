// New files made beside the files they are to replace, and renamed over
// them once complete. A run ended by SIGINT, SIGTERM or SIGHUP (on Windows:
// Ctrl+C, Ctrl+Break, the console closed) removes the ones it has not
// renamed yet before it ends as the signal asks; the signals wait while a
// run puts its files in place, so that the files are put in place all or
// none.
#pragma once

#include <sys/types.h>

#include <string>

namespace tolvar {

class TemporaryFile {
 public:
  // A new file with permissions `mode` in the directory of `target`; see
  // is_open() for whether it could be made.
  TemporaryFile(const std::string& target, mode_t mode);
  // Removes the file unless it was renamed.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Closes the file; false when the system reports that its bytes did not
  // all reach it.
  bool close_file();
  // Renames the closed file over its target; false when it cannot be.
  bool rename_over_target();

 private:
  void forget();

  std::string path_;
  std::string target_;
  int fd_ = -1;
  int slot_ = -1;  // in the table of files removed on a signal
};

// While one lives, SIGINT, SIGTERM and SIGHUP wait. Holds nest: the
// outermost one ends the wait.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
};

// The permissions a new file gets: 0666 less the umask.
mode_t new_file_mode();

}  // namespace tolvar
