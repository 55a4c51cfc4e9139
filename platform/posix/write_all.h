// Writing a whole buffer to a descriptor, from anywhere, signal handlers
// included: only write(2) is called, and nothing is allocated.
#pragma once

#include <cstddef>
#include <string_view>

namespace keb {

// Writes all n bytes, writing again after a signal interrupted the call.
// Gives up at the first other error (a terminal or stream that has gone away
// just loses the rest). True when everything was written.
bool WriteAll(int fd, const char* bytes, std::size_t n);
inline bool WriteAll(int fd, std::string_view bytes) {
  return WriteAll(fd, bytes.data(), bytes.size());
}

}  // namespace keb
