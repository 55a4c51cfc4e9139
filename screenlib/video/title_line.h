// The framed title band at the top of the screen, with its clock.
#pragma once

#include <string>

#include "platform/clock.h"

namespace keb {

struct HostServices;
class MessageLibrary;
class ErrorSink;
class DateTime;
class EventInput;
class WindowManager;

class TitleLine {
 public:
  TitleLine(const HostServices& platform, MessageLibrary& messages, ErrorSink& errors,
            DateTime& dateTime, EventInput& input, WindowManager& windows)
      : platform_(platform),
        messages_(messages),
        errors_(errors),
        dateTime_(dateTime),
        input_(input),
        windows_(windows) {}

  int OpenTitleLine(int title, int version, int style);  // 0 or OpenWindow's result
  // Both 0 (the clock is the idle hook, where negative would mean failure).
  int RefreshTitleClock();
  int RedrawTitleClock();
  void ScreenCentre(int* row, int* col);
  // The idle hook form of RefreshTitleClock; it tells the event layer to
  // run it again when the minute changes. 0.
  int ClockIdle();

  int window = -1;
  bool switchedOff = false;

 private:
  const HostServices& platform_;
  MessageLibrary& messages_;
  ErrorSink& errors_;
  DateTime& dateTime_;
  EventInput& input_;
  WindowManager& windows_;
  int lastMinute_ = -1;
  int lastDay_ = -1;
  std::string dateText_;
  int lastLength_ = 0;
  // The time the last refresh read, and whether it read one.
  DosTime lastRead_{};
  bool haveRead_ = false;
  int width_ = 0;  // columns of the title window
};

}  // namespace keb
