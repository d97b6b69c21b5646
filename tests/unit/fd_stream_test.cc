// Standard output's stream delivers every byte when a signal interrupts a
// write that waits on a full pipe: with a handler installed without
// SA_RESTART, such a write ends early (with the bytes it placed) or fails
// with EINTR (when it placed none), and both must be taken up again.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "base/streams.h"

namespace tolvar {
namespace {

extern "C" void ignore_signal(int) {}

std::string read_to_end(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

TEST(FdStream, InterruptedBlockedWriteDeliversEveryByte) {
  struct sigaction action {};
  action.sa_handler = ignore_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &before), 0);
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  fcntl(fds[1], F_SETPIPE_SZ, 4096);
  const int capacity = fcntl(fds[1], F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  std::string bytes(static_cast<std::size_t>(capacity) * 8, ' ');
  for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>('a' + k % 26);

  bool written = false;
  std::thread writer([&] {
    FdStream stream(fds[1]);
    written = stream.write(bytes);
    close(fds[1]);
  });
  // Nothing reads yet: each signal finds the writer waiting on the full
  // pipe; the first may end a write that placed bytes, the later ones end
  // writes that placed none.
  for (int k = 0; k < 5; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pthread_kill(writer.native_handle(), SIGUSR1);
  }
  std::string arrived = read_to_end(fds[0]);
  writer.join();
  close(fds[0]);
  sigaction(SIGUSR1, &before, nullptr);
  EXPECT_TRUE(written);
  EXPECT_EQ(arrived.size(), bytes.size());
  EXPECT_TRUE(arrived == bytes);
}

}  // namespace
}  // namespace tolvar
