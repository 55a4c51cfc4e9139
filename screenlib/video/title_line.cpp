#include "screenlib/video/title_line.h"

#include <algorithm>
#include <cstring>

#include "data/message_numbers.h"
#include "screenlib/core/error_sink.h"
#include "screenlib/core/message_library.h"
#include "screenlib/core/host_services.h"
#include "screenlib/datetime/date_time.h"
#include "screenlib/input/event_input.h"
#include "screenlib/video/window_manager.h"

namespace keb {

namespace {

// Title line height by style; style 1 has none.
int HeightForStyle(int style) {
  switch (style) {
    case 0: return 3;
    case 1: return 0;
    case 4: return 5;
    case 5: return 6;
    default: return 4;
  }
}

// Room the formatters may use for a date or a time.
constexpr std::size_t kFormatBuffer = 256;
// The widest window the window manager makes; a wider screen keeps its
// title line at the left.
constexpr int kMaxTitleWidth = 80;

// A text of the title line; -1 is no text.
std::string TitleText(MessageLibrary& messages, int number) {
  const auto message = static_cast<MessageNumber>(number);
  const char* text = message == -1 ? nullptr : messages.GetMessage(message);
  return text ? std::string(text) : std::string();
}

}  // namespace

int TitleLine::OpenTitleLine(int title, int version, int style) {
  switchedOff = style == 1;
  const int height = HeightForStyle(style);
  WindowManager& wm = windows_;
  wm.SetFirstRow(height);
  const int noted = wm.CurrentWindow();
  int screenRows = wm.Geometry().rows, screenCols = wm.Geometry().cols;
  platform_.video->GetScreenSize(&screenRows, &screenCols);
  wm.SetScreenSize(screenRows, screenCols);
  if (switchedOff) return 0;
  const int cols = std::min(wm.Geometry().cols, kMaxTitleWidth);
  width_ = cols;

  int handle = wm.OpenWindow(0, 0, height, cols, 0, 0, 0, nullptr, 0, 1, 2, 0, 1);
  if (handle < 0) return handle;
  window = handle;
  lastMinute_ = -1;
  lastDay_ = -1;
  lastLength_ = 0;

  wm.SelectWindow(window);
  wm.RefreshWindow();
  wm.WinFill(0, 0, height - 2, cols - 2, ' ', 2);

  // The message buffer is shared by every file text: copy each one out.
  const std::string titleText = TitleText(messages_, title);
  const std::string versionText = TitleText(messages_, version);
  const int a = static_cast<int>(titleText.size());
  const int b = static_cast<int>(versionText.size());
  if (a + b + 2 > 36) errors_.ReportMessage(MSG_TITLE_TOO_LONG, KIND_NOTICE);
  // Reporting may have changed the current window.
  wm.SelectWindow(window);
  wm.WinPutText(0, 1, titleText.c_str(), a);
  wm.WinPutText(0, a + 3, versionText.c_str(), b);

  RefreshTitleClock();
  input_.SetIdleHook(HookTo<&TitleLine::ClockIdle>(*this), 0);
  wm.SelectWindow(noted);
  return 0;
}

int TitleLine::ClockIdle() {
  const int r = RefreshTitleClock();
  // Only the minute is shown: nothing to do before the next one begins.
  if (haveRead_) {
    const DosTime& n = lastRead_;
    input_.SetIdleDue(((59 - n.second) * 100 + (100 - n.hundredths)) * 10);
  }
  return r;
}

int TitleLine::RefreshTitleClock() {
  haveRead_ = false;
  if (switchedOff || window < 0) return 0;
  const DosTime now = platform_.clock->Now();
  lastRead_ = now;
  haveRead_ = true;
  if (now.minute == lastMinute_) return 0;

  const DosDate today = platform_.clock->Today();
  if (today.day != lastDay_) {
    char date[kFormatBuffer] = {};
    dateTime_.FormatDate(date, today.year, today.month, today.day, 3);
    date[kFormatBuffer - 1] = 0;
    dateText_ = date;
    lastDay_ = today.day;
  }
  char time[kFormatBuffer] = {};
  dateTime_.FormatTime(time, now.hour, now.minute, 0, 0);
  time[kFormatBuffer - 1] = 0;

  std::string line = dateText_ + "  " + time;
  const int cols = width_;
  // Long day or month names from the message file: the line keeps its end
  // (the time) and is cut at the left edge of the interior.
  const int room = std::max(cols - 3, 0);
  if (static_cast<int>(line.size()) > room)
    line.erase(0, line.size() - static_cast<std::size_t>(room));
  const int n = static_cast<int>(line.size());

  WindowManager& wm = windows_;
  const int noted = wm.CurrentWindow();
  wm.SelectWindow(window);
  wm.WinPutTextAttr(0, cols - n - 3, line.c_str(), 2, n);
  // Blank what is left of a longer previous line.
  if (n < lastLength_) wm.WinFill(0, cols - lastLength_ - 3, 1, lastLength_ - n, ' ', 2);
  wm.SelectWindow(noted);

  lastLength_ = n;
  lastMinute_ = now.minute;
  return 0;
}

int TitleLine::RedrawTitleClock() {
  lastMinute_ = -1;
  lastDay_ = -1;
  return RefreshTitleClock();
}

void TitleLine::ScreenCentre(int* row, int* col) {
  const ScreenGeometry& g = windows_.Geometry();
  if (row) *row = (g.rows + g.firstRow - 1) / 2;
  if (col) *col = (g.cols - 1) / 2;
}


}  // namespace keb
