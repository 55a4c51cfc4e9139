// The one safe formatter for message and error texts. A message text is a
// printf-style format read from a data file, so it is outside input:
// arguments are typed, a conversion that asks for an argument that is
// missing or of another type writes something harmless, and the output is
// always cut to the buffer.
#pragma once

#include <cstddef>
#include <string>

#include "screenlib/core/types.h"

namespace keb {

// Formats into out (capacity bytes including the terminator); returns the
// length written. Supports %d %i %u %x %X %c %s %% with flags -0+ and space,
// width and precision (digits or '*' taken from a number argument).
std::size_t FormatMessage(char* out, std::size_t capacity, const char* format,
                          const FormatArgs& args);
std::string FormatMessage(const char* format, const FormatArgs& args);

}  // namespace keb
