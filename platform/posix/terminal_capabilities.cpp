#include "platform/terminal_capabilities.h"

#include <fcntl.h>
#include <unistd.h>

// ncurses' low-level terminfo interface only.
#include <term.h>

#include "platform/posix/terminfo_padding.h"

namespace keb {

namespace {

std::string StringCapability(const char* name) {
  // tigetstr takes a non-const name in older headers.
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// REP as ECMA-48 has it, the one form the back end writes.
constexpr char kEcmaRepeat[] = "%p1%c\x1b[%p2%{1}%-%db";

}  // namespace

TerminalCapabilities ReadTerminalCapabilities(const std::optional<std::string>& term) {
  TerminalCapabilities caps;
  if (!term || term->empty()) return caps;
  // The entry is read against /dev/null, so the library neither reads nor
  // sets the modes of the real terminal (and asks it nothing).
  // It stays open while the entry is loaded, which keeps its number.
  int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  int error = 0;
  const int rc = setupterm(term->c_str(), fd, &error);
  if (rc != 0 || cur_term == nullptr) {
    if (fd >= 0) ::close(fd);
    return caps;
  }
  caps.known = true;
  const int colours = tigetnum(const_cast<char*>("colors"));
  caps.colours = colours >= 0 ? colours : -1;
  caps.cursorAddressing = !StringCapability("cup").empty();
  // acsc is a table, not output: it has no padding.
  caps.acsc = StringCapability("acsc");
  caps.smacs = WithoutPadding(StringCapability("smacs"));
  caps.rmacs = WithoutPadding(StringCapability("rmacs"));
  caps.enacs = WithoutPadding(StringCapability("enacs"));
  caps.backgroundErase = tigetflag(const_cast<char*>("bce")) > 0;
  caps.repeat = StringCapability("rep") == kEcmaRepeat;
  del_curterm(set_curterm(nullptr));
  if (fd >= 0) ::close(fd);
  return caps;
}

}  // namespace keb
