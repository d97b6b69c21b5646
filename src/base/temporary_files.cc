#include "base/temporary_files.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tolvar {
namespace {

// The files to remove on a signal. A signal handler can reach only what
// the whole process shares, so this one table is process-wide; a slot is
// filled and emptied only while the signals wait, so the handler never
// sees one half written. A run has at most three outputs.
constexpr int slot_count = 8;
constexpr std::size_t path_room = 4352;
struct Slot {
  volatile std::sig_atomic_t used;
  char path[path_room];
};
Slot slots[slot_count];

constexpr int cleaned_signals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_temporaries_and_end(int signal_number) {
  for (Slot& slot : slots) {
    if (slot.used) unlink(slot.path);
  }
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// Once, before the first temporary file: a signal the run was started
// with ignored stays ignored.
void install_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int number : cleaned_signals) {
    struct sigaction before {};
    if (sigaction(number, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = remove_temporaries_and_end;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
  }
}

int take_slot(const std::string& path) {
  if (path.size() >= path_room) return -1;
  for (int k = 0; k < slot_count; ++k) {
    if (slots[k].used) continue;
    std::memcpy(slots[k].path, path.c_str(), path.size() + 1);
    slots[k].used = 1;
    return k;
  }
  return -1;
}

std::string directory_part(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The signal mask is the calling thread's, and so is its count of holds.
thread_local int holds = 0;
thread_local sigset_t before_holds;

}  // namespace

SignalsHeld::SignalsHeld() {
  if (holds++ > 0) return;
  sigset_t held;
  sigemptyset(&held);
  for (int number : cleaned_signals) sigaddset(&held, number);
  sigprocmask(SIG_BLOCK, &held, &before_holds);
}

SignalsHeld::~SignalsHeld() {
  if (--holds > 0) return;
  sigprocmask(SIG_SETMASK, &before_holds, nullptr);
}

mode_t new_file_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

TemporaryFile::TemporaryFile(const std::string& target, mode_t mode)
    : path_(directory_part(target) + ".tolvar-XXXXXX"), target_(target) {
  install_handlers();
  SignalsHeld held;
  fd_ = mkstemp(path_.data());
  if (fd_ < 0) return;
  slot_ = take_slot(path_);
  if (slot_ < 0 || fchmod(fd_, mode) != 0) {
    ::close(fd_);
    fd_ = -1;
    unlink(path_.c_str());
    forget();
  }
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) ::close(fd_);
  if (slot_ < 0) return;
  SignalsHeld held;
  unlink(path_.c_str());
  forget();
}

void TemporaryFile::forget() {
  if (slot_ < 0) return;
  slots[slot_].used = 0;
  slot_ = -1;
}

bool TemporaryFile::close_file() {
  if (fd_ < 0) return false;
  bool closed = ::close(fd_) == 0;
  fd_ = -1;
  return closed;
}

bool TemporaryFile::rename_over_target() {
  if (slot_ < 0 || fd_ >= 0) return false;
  SignalsHeld held;
  if (std::rename(path_.c_str(), target_.c_str()) != 0) return false;
  forget();
  return true;
}

}  // namespace tolvar
