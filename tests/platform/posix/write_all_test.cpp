#include "platform/posix/write_all.h"

#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

namespace keb {
namespace {

void Ignore(int) {}

// A pipe that fills up blocks the writer; signals without SA_RESTART then
// break its writes off (EINTR, or a short count), and every byte must still
// arrive, in order.
TEST(WriteAll, WritesEverythingThroughInterruptedWrites) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  struct sigaction interrupt {};
  struct sigaction old {};
  interrupt.sa_handler = &Ignore;
  sigemptyset(&interrupt.sa_mask);
  interrupt.sa_flags = 0;
  ASSERT_EQ(sigaction(SIGUSR2, &interrupt, &old), 0);

  std::string sent(1 << 20, '\0');
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 + i / 4096);
  const pthread_t writer = pthread_self();
  std::string got;
  std::thread reader([&] {
    char buf[1024];
    while (got.size() < sent.size()) {
      pthread_kill(writer, SIGUSR2);
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
  });
  const bool ok = WriteAll(fds[1], sent);
  // The reader sees the end even when not everything came.
  close(fds[1]);
  reader.join();
  sigaction(SIGUSR2, &old, nullptr);
  close(fds[0]);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(got == sent) << got.size() << " of " << sent.size() << " bytes";
}

// Other errors end it at once instead of retrying forever.
TEST(WriteAll, GivesUpOnAnyOtherError) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  struct sigaction ignore {};
  struct sigaction old {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(sigaction(SIGPIPE, &ignore, &old), 0);
  EXPECT_FALSE(WriteAll(fds[1], "lost"));
  sigaction(SIGPIPE, &old, nullptr);
  close(fds[1]);
  EXPECT_FALSE(WriteAll(-1, "lost"));
  EXPECT_TRUE(WriteAll(-1, ""));
}

}  // namespace
}  // namespace keb
