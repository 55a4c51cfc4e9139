#include "screenlib/video/animation.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "data/error_numbers.h"
#include "data/message_numbers.h"
#include "screenlib/core/error_sink.h"
#include "screenlib/core/message_library.h"
#include "screenlib/core/overlay.h"
#include "screenlib/core/host_services.h"
#include "screenlib/input/mouse.h"
#include "screenlib/video/window_manager.h"

namespace keb {

namespace {

// An animation may run this many hundredths of a second before it stops and
// the step count is lowered.
constexpr int kBudgetHundredths = 24;

// Rows and columns are bytes, so an outline line never exceeds this.
constexpr int kOutlineLine = 256;

// One edge of the growing outline: the edge moves by whole cells while the
// 1/256-cell fraction is carried from step to step.
struct EdgeMotion {
  int16_t step;
  int accumulator = 128;  // start half a cell in, so moves round to nearest
  int Advance() {
    accumulator += step;
    int cells = accumulator >> 8;
    accumulator &= 0xFF;
    return cells;
  }
};

int HundredthsBetween(int previous, int now) {
  return previous <= now ? now - previous : now + 100 - previous;
}

}  // namespace

void Animation::ExplodeWindow(uint8_t fill, int attrIndex) {
  Window* w = nullptr;
  if (windows_.CurrentWindow(&w) < 0 || !w) return;
  const int top = w->params.top, left = w->params.left;
  const int height = w->params.height, width = w->params.width;
  if (animationSteps < 3 || height < 3 || width < 8) return;

  const bool suspended = platform_.video->QueryDriverActive() != 0;
  if (suspended) {
    platform_.video->SuspendDriver();
    mouse_.MouseHide();
  }

  int l = left + width / 2 - 1, r = l + 2;
  int t = top + height / 2 - 1, b = t + 2;
  // A one-cell outline in the middle, so the first step draws a whole box.
  lastTop_ = t + 1;
  lastBottom_ = b - 1;
  lastLeft_ = l + 1;
  lastRight_ = r - 1;

  const int steps = animationSteps;
  EdgeMotion topEdge{static_cast<int16_t>((t - top) * 256 / steps)};
  EdgeMotion bottomEdge{static_cast<int16_t>((top + height - 1 - b) * 256 / steps)};
  EdgeMotion leftEdge{static_cast<int16_t>((l - left) * 256 / steps)};
  EdgeMotion rightEdge{static_cast<int16_t>((left + width - 1 - r) * 256 / steps)};

  int elapsed = 0;
  int count = 0;
  int previous = platform_.clock->Now().hundredths;
  while (count < steps - 1 && elapsed < kBudgetHundredths) {
    t -= topEdge.Advance();
    b += bottomEdge.Advance();
    l -= leftEdge.Advance();
    r += rightEdge.Advance();
    DrawOutlineStep(t, b, l, r, fill, attrIndex);
    // Show each step and give it its share of the time on a real screen; the
    // pause is real time, so it counts against the budget.
    platform_.video->Flush();
    if (stepPauseMs_ > 0) platform_.clock->Pause(stepPauseMs_);
    int now = platform_.clock->Now().hundredths;
    elapsed += HundredthsBetween(previous, now);
    previous = now;
    ++count;
  }
  if (elapsed >= kBudgetHundredths) animationSteps = static_cast<int16_t>(count > 3 ? count - 1 : 0);

  DrawOutlineStep(top, top + height - 1, left, left + width - 1, fill, attrIndex);
  platform_.video->Flush();

  if (suspended) {
    mouse_.MouseShow();
    platform_.video->ResumeDriver();
  }
}

void Animation::DrawOutlineStep(int top, int bottom, int left, int right, uint8_t fill,
                                int attrIndex) {
  const uint8_t* dc = overlay_.displayChars;
  const char horizontal = static_cast<char>(dc[kHorizontalA]);
  const char vertical = static_cast<char>(dc[kVerticalA]);
  const char topLeft = static_cast<char>(dc[kTopLeftA]),
             topRight = static_cast<char>(dc[kTopRightA]);
  const char bottomLeft = static_cast<char>(dc[kBottomLeftA]),
             bottomRight = static_cast<char>(dc[kBottomRightA]);
  const char filler = static_cast<char>(fill);
  const int inner = std::clamp(right - left - 1, 0, kOutlineLine - 2);
  char line[kOutlineLine];

  auto write = [&](int row, int col, int count) {
    windows_.PutTextAttr(row, col, line, attrIndex, count);
  };
  // first, count middles, last: one line of the outline.
  auto span = [&](int row, int col, char first, char middle, int count, char last) {
    count = std::clamp(count, 0, kOutlineLine - 2);
    line[0] = first;
    std::memset(line + 1, middle, static_cast<std::size_t>(count));
    line[count + 1] = last;
    write(row, col, count + 2);
  };
  // first and then count middles (no closing character).
  auto lead = [&](int row, int col, char first, char middle, int count) {
    count = std::clamp(count, 0, kOutlineLine - 1);
    line[0] = first;
    std::memset(line + 1, middle, static_cast<std::size_t>(count));
    write(row, col, count + 1);
  };
  // count middles and then last.
  auto trail = [&](int row, int col, char middle, int count, char last) {
    count = std::clamp(count, 0, kOutlineLine - 1);
    std::memset(line, middle, static_cast<std::size_t>(count));
    line[count] = last;
    write(row, col, count + 1);
  };

  if (top != lastTop_) {
    int n = lastTop_ - top;
    lastTop_ = top;
    span(top, left, topLeft, horizontal, inner, topRight);
    for (int i = 1; i <= n; ++i) span(top + i, left, vertical, filler, inner, vertical);
  }
  if (bottom != lastBottom_) {
    int n = bottom - lastBottom_;
    lastBottom_ = bottom;
    span(bottom, left, bottomLeft, horizontal, inner, bottomRight);
    for (int i = n; i >= 1; --i) span(bottom - i, left, vertical, filler, inner, vertical);
  }
  if (left != lastLeft_) {
    int n = lastLeft_ - left;
    lastLeft_ = left;
    lead(top, left, topLeft, horizontal, n);
    lead(bottom, left, bottomLeft, horizontal, n);
    for (int row = top + 1; row < bottom; ++row) lead(row, left, vertical, filler, n);
  }
  if (right != lastRight_) {
    int n = right - lastRight_;
    lastRight_ = right;
    trail(top, right - n, horizontal, n, topRight);
    trail(bottom, right - n, horizontal, n, bottomRight);
    for (int row = top + 1; row < bottom; ++row) trail(row, right - n, filler, n, vertical);
  }
}

void Animation::ShowBusyNotice(int rowCode, int colCode, int frameIndex, int textIndex) {
  if (busyNotice_ != -1) return;
  // The message buffer is shared; keep our own copy while we open windows.
  const std::string text = messages_.GetMessage(MSG_PLEASE_WAIT);
  const int n = static_cast<int>(text.size());

  int top = 0, left = 0;
  if (windows_.PlaceWindow(rowCode, colCode, 5, n + 4, &top, &left) < 0) {
    errors_.ReportError(ERR_WINDOW_DOES_NOT_FIT, -1, KIND_NOTICE);
    return;
  }
  int handle = windows_.OpenWindow(top, left, 5, n + 4, 3, n + 2, 1, nullptr, frameIndex, 1,
                                   frameIndex, 0, 0);
  if (handle < 0) {
    errors_.ReportError(ERR_WINDOW_NOT_OPENED, handle, KIND_NOTICE);
    return;
  }
  busyNotice_ = handle;

  int noted = windows_.CurrentWindow();
  windows_.SelectWindow(handle);
  if (frameIndex == 2) windows_.WinFill(0, 0, 3, n + 2, ' ', 2);
  windows_.WinPutTextAttr(1, 1, text.c_str(), textIndex, n);
  ExplodeWindow(' ', frameIndex);
  windows_.RefreshWindow();
  windows_.SelectWindow(noted);
}

void Animation::CloseBusyNotice() {
  if (busyNotice_ == -1) return;
  windows_.CloseWindow(busyNotice_);
  busyNotice_ = -1;
}

}  // namespace keb
