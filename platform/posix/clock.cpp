/*
 * Reads the host's real-time clock as local time, hands it out as DOS time and date values, and
 * sleeps for a number of milliseconds.
 */
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace keb {

namespace {

bool LocalNow(std::tm* tm, long* nanoseconds) {
  timespec ts{};
  if (::clock_gettime(CLOCK_REALTIME, &ts) != 0) return false;
  time_t seconds = ts.tv_sec;
  if (!::localtime_r(&seconds, tm)) return false;
  *nanoseconds = ts.tv_nsec;
  return true;
}

}  // namespace

DosTime RealClock::Now() {
  std::tm tm{};
  long ns = 0;
  if (!LocalNow(&tm, &ns)) return DosTime{};
  // A leap second reads as 59 so the time stays a valid DOS time.
  int second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  // Nanoseconds become hundredths of a second: 987654321 / 10000000 gives 98.
  return DosTime{tm.tm_hour, tm.tm_min, second, static_cast<int>(ns / 10000000L)};
}

DosDate RealClock::Today() {
  std::tm tm{};
  long ns = 0;
  if (!LocalNow(&tm, &ns)) return DosDate{};
  return DosDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

void RealClock::Pause(int ms) {
  if (ms <= 0) return;
  // nanosleep takes a nanosecond part below one billion, so 1500 ms is split into 1 s and
  // 500000000 ns.
  timespec want{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  timespec left{};
  while (::nanosleep(&want, &left) != 0 && errno == EINTR) want = left;
}

}  // namespace keb
