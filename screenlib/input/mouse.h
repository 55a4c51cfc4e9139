// Mouse support: whether a mouse is used, and the notification routine that
// turns button changes and drags into queue records.
#pragma once

#include <cstdint>

namespace keb {

struct HostServices;

// Where the mouse's records go: the event input, which also says whether
// mouse input is started. Owned here so the mouse need not know the input.
class MouseRecordQueue {
 public:
  virtual bool MouseStarted() const = 0;
  // False when the record was not queued.
  virtual bool QueueMouseRecord(uint8_t buttons, uint16_t x, uint16_t y) = 0;

 protected:
  ~MouseRecordQueue() = default;
};

class Mouse {
 public:
  Mouse(const HostServices& platform, MouseRecordQueue& input) : platform_(platform), input_(input) {}

  void StartMouse();  // the mouse half of StartInput
  void StopMouse();   // the mouse half of StopInput
  // 0 with the notification routine installed, -1 no usable mouse.
  int MouseInstall();
  void MouseRemove();
  void MouseNotify(uint8_t buttons, uint16_t x, uint16_t y);
  void MouseShow();
  void MouseHide();
  // 1 when the mouse is in use, else 0.
  uint8_t MousePresent() const { return present_ ? 1 : 0; }

 private:
  static void Notify(void* context, uint8_t buttons, uint16_t x, uint16_t y);
  const HostServices& platform_;
  MouseRecordQueue& input_;
  bool present_ = false;
  uint8_t lastButtons_ = 0;
};

}  // namespace keb
