#include "platform/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace keb {

namespace {

void WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void StdoutConsole::Write(std::string_view bytes) { WriteAll(1, bytes); }

void StdoutConsole::WriteError(std::string_view bytes) { WriteAll(2, bytes); }

void RealProgramExit::Exit(int status) { std::exit(status); }

}  // namespace keb
