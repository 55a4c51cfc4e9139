// Mouse support: whether a mouse is used, and the notification routine that
// turns button changes and drags into queue records.
#pragma once

#include <cstdint>

namespace keb {

struct Library;

class Mouse {
 public:
  explicit Mouse(Library& lib) : lib_(lib) {}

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
  Library& lib_;
  bool present_ = false;
  uint8_t lastButtons_ = 0;
};

}  // namespace keb
