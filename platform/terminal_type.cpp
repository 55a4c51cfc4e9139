/*
 * Refuses a TERM that is unset, empty or exactly "dumb"; for any other value the result is an
 * empty string.
 */
#include "platform/terminal_type.h"

namespace keb {

std::string TerminalTypeRefusal(const std::optional<std::string>& term) {
  const char* why = nullptr;
  if (!term) {
    why = "TERM is not set";
  } else if (term->empty()) {
    why = "TERM is empty";
  } else if (*term == "dumb") {
    why = "TERM is \"dumb\"";
  } else {
    return {};
  }
  return std::string("kebcolor: needs a terminal with cursor addressing, but ") + why + ".\n";
}

}  // namespace keb
