// A clock under the test's control. Each read can move time on by a set
// number of hundredths, so loops that wait on the clock end.
#pragma once

#include "platform/clock.h"

namespace keb::test {

class FakeClock : public Clock {
 public:
  DosTime Now() override {
    DosTime t = Split();
    hundredths_ += advancePerRead;
    Wrap();
    return t;
  }
  DosDate Today() override { return date; }
  void Pause(int ms) override {
    hundredths_ += ms / 10 > 0 ? ms / 10 : 1;
    Wrap();
  }
  void Set(int hour, int minute, int second, int hundredths = 0) {
    hundredths_ = ((hour * 60L + minute) * 60 + second) * 100 + hundredths;
  }
  void Advance(long hundredths) {
    hundredths_ += hundredths;
    Wrap();
  }
  long total() const { return hundredths_; }

  DosDate date{2026, 12, 22};
  int advancePerRead = 1;

 private:
  DosTime Split() const {
    long h = hundredths_;
    return DosTime{int(h / 360000), int(h / 6000 % 60), int(h / 100 % 60), int(h % 100)};
  }
  void Wrap() {
    if (hundredths_ >= 8640000) {
      hundredths_ -= 8640000;
      // A new day: move the date on by one (good enough for tests).
      date.day += 1;
    }
  }
  long hundredths_ = 12L * 360000;  // noon
};

}  // namespace keb::test
