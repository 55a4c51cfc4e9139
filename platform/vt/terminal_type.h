// Whether the terminal named by TERM can be drawn on.
//
// The back end places every cell with cursor-addressing sequences; a
// terminal that declares itself "dumb" (or says nothing about itself) would
// show them as garbage. Such a terminal is refused before any byte is sent.
#pragma once

#include <optional>
#include <string>

namespace keb {

// Empty when TERM names a terminal to draw on; otherwise the one line for the
// error stream (with the program's name and a newline) that says why not.
// `cursorAddressing` is false when the terminal's terminfo entry declares no
// cursor addressing.
std::string TerminalTypeRefusal(const std::optional<std::string>& term,
                                bool cursorAddressing = true);

}  // namespace keb
