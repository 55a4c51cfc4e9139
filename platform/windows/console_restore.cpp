/*
 * The armed flag decides who restores: whichever of the control handler's thread, the exit routine
 * or a direct caller first swaps it to false does the work, and the others return.
 */
#include "platform/windows/console_restore.h"

#include <atomic>
#include <cstdlib>

namespace keb {

namespace {

ConsoleRestoreRecord g_record;
std::atomic<bool> g_armed{false};
std::atomic<bool> g_installed{false};

BOOL WINAPI OnControl(DWORD) {
  RestoreConsoleNow();
  // The default handler ends the program, as it would without us.
  return FALSE;
}

void AtExit() { RestoreConsoleNow(); }

}  // namespace

void ArmConsoleRestore(const ConsoleRestoreRecord& record) {
  // Lowered while the record is copied, so a restore that starts meanwhile returns instead of
  // using a half-written record.
  g_armed = false;
  g_record = record;
  g_armed = true;
  if (!g_installed.exchange(true)) {
    ::SetConsoleCtrlHandler(OnControl, TRUE);
    std::atexit(AtExit);
  }
}

void DisarmConsoleRestore() { g_armed = false; }

void RestoreConsoleNow() {
  if (!g_armed.exchange(false)) return;
  if (g_record.userScreen) {
    ::SetConsoleActiveScreenBuffer(g_record.userScreen);
    ::SetConsoleMode(g_record.userScreen, g_record.userScreenMode);
  }
  if (g_record.input) ::SetConsoleMode(g_record.input, g_record.inputMode);
}

}  // namespace keb
