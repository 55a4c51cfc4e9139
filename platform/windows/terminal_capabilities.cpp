// A Windows console has no terminfo entry: it is known to address the
// cursor and to show the sixteen PC colours (or monochrome), and the back end
// needs no more.
#include "platform/terminal_capabilities.h"

namespace keb {

TerminalCapabilities ReadTerminalCapabilities(const std::optional<std::string>&) {
  TerminalCapabilities caps;
  caps.console = true;
  return caps;
}

}  // namespace keb
