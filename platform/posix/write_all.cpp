#include "platform/posix/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace keb {

bool WriteAll(int fd, const char* bytes, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, bytes, n);
    if (w < 0 && errno == EINTR) continue;
    // Nothing written without an error would only repeat forever.
    if (w <= 0) return false;
    bytes += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace keb
