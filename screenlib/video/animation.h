// Exploding windows and the busy notice.
#pragma once

#include <cstdint>

namespace keb {

struct HostServices;
class MessageLibrary;
class ErrorSink;
class Mouse;
class Overlay;
class WindowManager;

class Animation {
 public:
  Animation(const HostServices& platform, MessageLibrary& messages, ErrorSink& errors, Mouse& mouse,
            Overlay& overlay, WindowManager& windows)
      : platform_(platform),
        messages_(messages),
        errors_(errors),
        mouse_(mouse),
        overlay_(overlay),
        windows_(windows) {}

  void ExplodeWindow(uint8_t fill, int attrIndex);
  void DrawOutlineStep(int top, int bottom, int left, int right, uint8_t fill, int attrIndex);
  void ShowBusyNotice(int rowCode, int colCode, int frameIndex, int textIndex);
  void ShowBusyNoticeIntense(int rowCode, int colCode) { ShowBusyNotice(rowCode, colCode, 1, 4); }
  void ShowBusyNoticeReverse(int rowCode, int colCode) { ShowBusyNotice(rowCode, colCode, 2, 5); }
  void CloseBusyNotice();

  int16_t animationSteps = 6;
  // Milliseconds each step is paced by on a real screen, so the growth is
  // visible; 0 (no pause) unless set.
  void SetStepPause(int ms) { stepPauseMs_ = ms; }
  // The open busy notice's window handle, or -1 when none is open.
  int BusyNotice() const { return busyNotice_; }

 private:
  const HostServices& platform_;
  MessageLibrary& messages_;
  ErrorSink& errors_;
  Mouse& mouse_;
  Overlay& overlay_;
  WindowManager& windows_;
  int stepPauseMs_ = 0;
  int busyNotice_ = -1;
  int lastTop_ = 0, lastBottom_ = 0, lastLeft_ = 0, lastRight_ = 0;
};

}  // namespace keb
