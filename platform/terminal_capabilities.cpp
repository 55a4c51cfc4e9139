#include "platform/terminal_capabilities.h"

#include <fcntl.h>
#include <unistd.h>

// ncurses' low-level terminfo interface only.
#include <term.h>

namespace keb {

namespace {

std::string StringCapability(const char* name) {
  // tigetstr takes a non-const name in older headers.
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

}  // namespace

TerminalCapabilities ReadTerminalCapabilities(const std::optional<std::string>& term) {
  TerminalCapabilities caps;
  if (!term || term->empty()) return caps;
  // The entry is read against /dev/null, so the library neither reads nor
  // sets the modes of the real terminal (and asks it nothing).
  int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  int error = 0;
  const int rc = setupterm(term->c_str(), fd, &error);
  if (fd >= 0) ::close(fd);
  if (rc != 0 || cur_term == nullptr) return caps;
  caps.known = true;
  const int colours = tigetnum(const_cast<char*>("colors"));
  caps.colours = colours >= 0 ? colours : -1;
  caps.cursorAddressing = !StringCapability("cup").empty();
  caps.acsc = StringCapability("acsc");
  caps.smacs = StringCapability("smacs");
  caps.rmacs = StringCapability("rmacs");
  caps.enacs = StringCapability("enacs");
  del_curterm(set_curterm(nullptr));
  return caps;
}

}  // namespace keb
