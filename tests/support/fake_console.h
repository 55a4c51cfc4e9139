// The console and the program's end for tests: a console that keeps what was
// written, and an exit that throws ProgramEnded instead of ending the test.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

namespace keb::test {

class CapturedConsole : public Console {
 public:
  void Write(std::string_view bytes) override { text += bytes; }
  void WriteError(std::string_view bytes) override { errors += bytes; }
  std::string text;
  std::string errors;
};

struct ProgramEnded {
  int status;
};

class ThrowingProgramExit : public ProgramExit {
 public:
  [[noreturn]] void Exit(int status) override { throw ProgramEnded{status}; }
};

}  // namespace keb::test
