// The one safe formatter for message and error texts. A message text is a
// printf-style format read from a data file, so it is outside input:
// arguments are typed, a conversion that asks for an argument that is
// missing or of another type writes something harmless, and the output is
// always cut to the buffer.
//
// What it accepts:
//   %d %i %u %o %x %X %c %s %%, flags - 0 + space #, a width and a precision
//   (digits or '*' taken from a number argument), length modifiers h l L q j
//   z t (read and ignored, except that 'l' shows a negative number in an
//   unsigned conversion in its 32-bit form).
// Harmless answers to a format that does not match its arguments:
//   - a missing argument writes nothing (no padding either);
//   - a text given to %d %i %u %o %x %X is written as %s would write it;
//   - a number given to %s is written in decimal, then cut and padded as a
//     text; a number given to %c is its low byte;
//   - a text given to '*' is used up and counts as no width or precision;
//   - a negative number in an unsigned conversion shows its 16-bit form when
//     it fits in 16 bits (message numbers read as 33192, 81A8h), otherwise
//     its 32-bit form;
//   - %c of a NUL byte writes no character, so the output is never cut short;
//   - %n writes nothing and takes no argument;
//   - any other conversion, and a '%' whose conversion the format never
//     finishes, is copied as it stands and takes no argument;
//   - widths and precisions are capped at kMaxFieldWidth.
// Extra arguments are ignored. Control bytes in the format are copied as
// they are: the screen back end draws them as glyphs.
#pragma once

#include <cstddef>
#include <string>

#include "screenlib/core/types.h"

namespace keb {

constexpr int kMaxFieldWidth = 255;

// Formats into out (capacity bytes including the terminator); returns the
// length written. With a capacity of 0 nothing is written and 0 returned.
std::size_t FormatMessage(char* out, std::size_t capacity, const char* format,
                          const FormatArgs& args);
std::string FormatMessage(const char* format, const FormatArgs& args);

}  // namespace keb
