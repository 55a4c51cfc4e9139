/*
 * Forks a child that gives up root, runs the callback and sends its string back through a pipe,
 * which the parent drains before it reaps the child. Failures come back as text too, so a caller
 * has one string to compare.
 */
#include "tests/support/posix/unprivileged_run.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

namespace keb::test {

namespace {

constexpr uid_t kNobody = 65534;

bool BecomeNobody() {
  if (::geteuid() != 0) return true;
  // Groups and gid go first: once the uid is no longer 0, the process may not change them.
  return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
         ::setresuid(kNobody, kNobody, kNobody) == 0;
}

void WriteAllOf(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::string RunUnprivileged(const std::function<std::string()>& work) {
  int out[2];
  if (::pipe(out) != 0) return "child: no pipe";
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(out[0]);
    ::close(out[1]);
    return "child: no fork";
  }
  if (pid == 0) {
    ::close(out[0]);
    std::string result = "child: could not become an ordinary user";
    if (BecomeNobody()) {
      try {
        result = work();
      } catch (const std::exception& e) {
        result = std::string("child: exception: ") + e.what();
      } catch (...) {
        result = "child: exception";
      }
    }
    WriteAllOf(out[1], result);
    // No exit hooks, no test framework teardown: that is the parent's.
    ::_exit(0);
  }
  ::close(out[1]);
  // Reading to end of file comes before waitpid: a child whose text overfills the pipe would block
  // in write and never exit.
  std::string text;
  char buf[512];
  for (;;) {
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal, such as a crash in work, has its partial text discarded.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child: ended abnormally";
  return text;
}

}  // namespace keb::test
