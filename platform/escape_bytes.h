// Arguments, settings and file names echoed in an error line come from
// outside: they are shown so that none of their bytes can act on the
// terminal the line lands on.
#pragma once

#include <string>
#include <string_view>

namespace keb {

// The bytes as an error line shows them: printable ASCII and printable UTF-8
// characters as they are; every other byte (C0 controls, DEL, the C1
// controls U+0080 to U+009F however encoded, and each byte of a sequence
// that is not well-formed UTF-8: a stray continuation byte, a cut-off,
// overlong or surrogate sequence, or one beyond U+10FFFF) as \xNN with two
// capital hex digits.
std::string EscapeBytes(std::string_view bytes);

}  // namespace keb
