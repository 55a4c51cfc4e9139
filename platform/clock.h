// The clock with hundredths of a second, and today's date.
#pragma once

namespace keb {

struct DosTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

struct DosDate {
  int year = 1980;
  int month = 1;
  int day = 1;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DosTime Now() = 0;
  virtual DosDate Today() = 0;
  // Gives the processor away for about ms milliseconds. Loops that wait on
  // the hundredths (Delay, animation pacing) call it so they do not spin.
  virtual void Pause(int ms) = 0;
};

// The host's local time.
class RealClock : public Clock {
 public:
  DosTime Now() override;
  DosDate Today() override;
  void Pause(int ms) override;
};

}  // namespace keb
