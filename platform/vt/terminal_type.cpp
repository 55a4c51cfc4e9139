#include "platform/vt/terminal_type.h"

#include "platform/escape_bytes.h"

namespace keb {

std::string TerminalTypeRefusal(const std::optional<std::string>& term, bool cursorAddressing) {
  std::string why;
  if (!term) {
    why = "TERM is not set";
  } else if (term->empty()) {
    why = "TERM is empty";
  } else if (*term == "dumb") {
    why = "TERM is \"dumb\"";
  } else if (!cursorAddressing) {
    // The name is echoed to the terminal as every outside text is.
    why = "TERM \"" + EscapeBytes(*term) + "\" has none in the terminfo database";
  } else {
    return {};
  }
  return std::string("kebcolor: needs a terminal with cursor addressing, but ") + why + ".\n";
}

}  // namespace keb
