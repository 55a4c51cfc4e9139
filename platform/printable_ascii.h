// Host text (paths, PATH) on its way to a console line: a directory name may
// hold any byte, and raw control bytes must not reach the terminal.
#pragma once

#include <string>
#include <string_view>

namespace keb {

// The text with every byte outside printable ASCII (20h-7Eh) written as
// \xNN, two upper-case hexadecimal digits.
std::string PrintableAscii(std::string_view text);

}  // namespace keb
