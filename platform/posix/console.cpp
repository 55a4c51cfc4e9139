#include "platform/console.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/posix/write_all.h"

namespace keb {

void StdoutConsole::Write(std::string_view bytes) { WriteAll(STDOUT_FILENO, bytes); }

void StdoutConsole::WriteError(std::string_view bytes) { WriteAll(STDERR_FILENO, bytes); }

void RealProgramExit::Exit(int status) { std::exit(status); }

}  // namespace keb
