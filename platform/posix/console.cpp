/*
 * Writes program output straight to the standard descriptors and reports a failed write to
 * standard output on standard error.
 */
#include "platform/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/posix/write_all.h"

namespace keb {

bool WriteStandardOutput(std::string_view program, std::string_view bytes) {
  // Cleared first, so a failure that sets no errno is reported as EIO and not as some older error.
  errno = 0;
  if (WriteAll(STDOUT_FILENO, bytes)) return true;
  const int error = errno != 0 ? errno : EIO;
  std::string line(program);
  line += ": write error: ";
  line += std::strerror(error);
  line += "\n";
  WriteAll(STDERR_FILENO, line);
  return false;
}

void StdoutConsole::Write(std::string_view bytes) {
  lineOpen_ = LeavesLineOpen(lineOpen_, bytes);
  // After a reported failure, later writes are still tried but no second message appears.
  if (writeFailed_) {
    WriteAll(STDOUT_FILENO, bytes);
    return;
  }
  writeFailed_ = !WriteStandardOutput(program_, bytes);
}

void StdoutConsole::WriteError(std::string_view bytes) { WriteAll(STDERR_FILENO, bytes); }

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace keb
