/*
 * Reads local time and date from Windows, and sleeps.
 */
#include "platform/clock.h"

#include <windows.h>

namespace keb {

DosTime RealClock::Now() {
  SYSTEMTIME t;
  ::GetLocalTime(&t);
  return DosTime{t.wHour, t.wMinute, t.wSecond > 59 ? 59 : t.wSecond, t.wMilliseconds / 10};
}

DosDate RealClock::Today() {
  SYSTEMTIME t;
  ::GetLocalTime(&t);
  return DosDate{t.wYear, t.wMonth, t.wDay};
}

void RealClock::Pause(int ms) {
  // Cast to DWORD, -1 would become INFINITE and never return.
  if (ms > 0) ::Sleep(static_cast<DWORD>(ms));
}

}  // namespace keb
