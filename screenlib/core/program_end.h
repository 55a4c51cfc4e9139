// How the program ends when it cannot go on (or the user leaves it with the
// exit key): the status, the console lines and when the application's exit
// hook hears of it. The library ends the program in one place, so every way
// out gives the terminal back in the same order.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace keb {

struct ProgramEnd {
  // When the exit hook is called with the status as its reason.
  enum class Hook {
    kFirst,  // before the shut-down, while the library still works
    kLast,   // after the console lines (a failed start-up)
    kNone,
  };

  int status = 1;
  // Written to the console after the shut-down, in order.
  std::vector<std::string> consoleLines;
  Hook hook = Hook::kFirst;
  // The host's reason for a failed file operation, written on the error
  // stream after the console lines as "PROGRAM: FILE: reason"; none when
  // the reason is empty.
  std::string reasonFile;
  std::string reason;
  // A whole line of the host's for the error stream, after the console lines
  // (the terminal or console it cannot open); none when empty.
  std::string hostLine;
};

// The one way to end the program: the library implements it (the exit hook
// and the shut-down need all of it); the error reporter receives it.
class ProgramEnder {
 public:
  // Never comes back.
  [[noreturn]] void EndProgram(const ProgramEnd& end) {
    End(end);
    std::abort();  // an end that came back would leave the library in pieces
  }

 protected:
  ~ProgramEnder() = default;

 private:
  virtual void End(const ProgramEnd& end) = 0;
};

}  // namespace keb
