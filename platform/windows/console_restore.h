// Puts the console back however the program ends: Ctrl-Break, closing the
// window, logging off, or an exit that skips the destructors. A console
// control handler and an exit routine restore the modes and the active
// screen buffer that the console had when the program took it.
//
// The record is the one global state of this back end: a control handler
// runs on a thread of its own and has no object to reach.
#pragma once

#include <windows.h>

namespace keb {

struct ConsoleRestoreRecord {
  HANDLE input = nullptr;
  DWORD inputMode = 0;
  HANDLE userScreen = nullptr;  // the buffer to show again
  DWORD userScreenMode = 0;
};

// Arms the restore with what to put back (installs the handlers once).
void ArmConsoleRestore(const ConsoleRestoreRecord& record);
// The program put the console back itself.
void DisarmConsoleRestore();
// Puts the armed record back now (once) and disarms it.
void RestoreConsoleNow();

}  // namespace keb
