// Standard output for the console lines and the bell, and the program's end.
#pragma once

#include <string_view>

namespace keb {

class Console {
 public:
  virtual ~Console() = default;
  // Writes the bytes exactly as given (no line-end translation).
  virtual void Write(std::string_view bytes) = 0;
  // Writes a diagnostic line to the error stream, apart from the console
  // lines, so that what the console shows stays the same.
  virtual void WriteError(std::string_view bytes) = 0;
};

// Writes straight to file descriptors 1 and 2.
class StdoutConsole : public Console {
 public:
  void Write(std::string_view bytes) override;
  void WriteError(std::string_view bytes) override;
};

// Ends the program. Tests install one that throws instead.
class ProgramExit {
 public:
  virtual ~ProgramExit() = default;
  [[noreturn]] virtual void Exit(int status) = 0;
};

class RealProgramExit : public ProgramExit {
 public:
  [[noreturn]] void Exit(int status) override;
};

}  // namespace keb
