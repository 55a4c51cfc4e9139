// Standard output for the console lines and the bell, and the program's end.
#pragma once

#include <string>
#include <string_view>

namespace keb {

class Console {
 public:
  virtual ~Console() = default;
  // Writes the bytes exactly as given (no line-end translation).
  virtual void Write(std::string_view bytes) = 0;
};

// Writes straight to file descriptor 1.
class StdoutConsole : public Console {
 public:
  void Write(std::string_view bytes) override;
};

// Keeps what was written, for tests.
class CapturedConsole : public Console {
 public:
  void Write(std::string_view bytes) override { text += bytes; }
  std::string text;
};

// Ends the program. Tests install one that throws ProgramEnded.
class ProgramExit {
 public:
  virtual ~ProgramExit() = default;
  [[noreturn]] virtual void Exit(int status) = 0;
};

class RealProgramExit : public ProgramExit {
 public:
  [[noreturn]] void Exit(int status) override;
};

struct ProgramEnded {
  int status;
};

class ThrowingProgramExit : public ProgramExit {
 public:
  [[noreturn]] void Exit(int status) override { throw ProgramEnded{status}; }
};

}  // namespace keb
