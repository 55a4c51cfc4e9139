#include "platform/vt/terminal_type.h"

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
    // The name is echoed to the terminal: no control byte in it goes out.
    why = "TERM \"";
    for (unsigned char ch : *term) why += ch < 0x20 || ch == 0x7F ? '?' : static_cast<char>(ch);
    why += "\" has none in the terminfo database";
  } else {
    return {};
  }
  return std::string("kebcolor: needs a terminal with cursor addressing, but ") + why + ".\n";
}

}  // namespace keb
