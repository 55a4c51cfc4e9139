// The mouse driver's services: install a notification routine, take it away,
// show and hide the pointer. Positions are in units of 8 per text cell.
#pragma once

#include <cstdint>

namespace keb {

// Called by the source for each press, release, and movement with a button
// held; buttons: bit 0 left, bit 1 right, bit 2 middle.
using MouseNotifyFn = void (*)(void* context, uint8_t buttons, uint16_t x, uint16_t y);

class MouseSource {
 public:
  virtual ~MouseSource() = default;
  // Turns the mouse on and installs the routine; false when there is no mouse.
  virtual bool Install(MouseNotifyFn notify, void* context) = 0;
  // Turns it off and drops the routine.
  virtual void Remove() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

}  // namespace keb
