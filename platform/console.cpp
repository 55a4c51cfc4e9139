// The host-neutral part of the console: when its last line is left open,
// and the program's end that closes it.
#include "platform/console.h"

#include <cstdlib>

namespace keb {

bool LeavesLineOpen(bool wasOpen, std::string_view bytes) {
  const std::size_t last = bytes.find_last_not_of('\x07');
  if (last == std::string_view::npos) return wasOpen;
  return bytes[last] != '\n';
}

void StdoutConsole::EndOpenLine() {
  if (lineOpen_ && StandardOutputIsTerminal()) Write("\r\n");
}

void RealProgramExit::Exit(int status) {
  if (console_) console_->EndOpenLine();
  std::exit(status);
}

}  // namespace keb
