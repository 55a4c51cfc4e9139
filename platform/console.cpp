#include "platform/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace keb {

void StdoutConsole::Write(std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(1, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void RealProgramExit::Exit(int status) { std::exit(status); }

}  // namespace keb
