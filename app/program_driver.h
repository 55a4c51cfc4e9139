// The palette adjuster from start to end, on the given host services.
#pragma once

namespace keb {

struct HostServices;
struct Library;

struct ProgramOptions {
  // Pacing of each exploding-window step, in milliseconds (0: none).
  int animationStepPauseMs = 0;
};

// Runs the program; returns the exit status of a normal end. Failures and
// the exit hot key end the program through the platform's exit.
int RunProgram(const HostServices& platform, const ProgramOptions& options = {});
// The same on a library the caller made on its host services and has not
// started, so that tests can look into it while it runs and after.
int RunProgram(Library& lib, const ProgramOptions& options = {});

}  // namespace keb
