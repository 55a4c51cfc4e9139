// The palette adjuster from start to end, on the given host services.
#pragma once

#include <functional>

namespace keb {

struct Platform;
struct Library;

struct ProgramOptions {
  // Pacing of each exploding-window step, in milliseconds (0: none).
  int animationStepPauseMs = 0;
  // Called once the library exists, before it starts (host wiring).
  std::function<void(Library&)> attach;
};

// Runs the program; returns the exit status of a normal end. Failures and
// the exit hot key end the program through the platform's exit.
int RunProgram(const Platform& platform, const ProgramOptions& options = {});

// The program's own texts, message numbers 0 to 3.
extern const char* const kProgramMessages[4];
extern const char* const kCreditLines[2];

}  // namespace keb
