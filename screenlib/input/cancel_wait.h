// The wait for the cancel key, as an error box or a help notice waits.
#pragma once

#include "screenlib/core/modal_step.h"
#include "screenlib/core/types.h"

namespace keb {

class EventInput;

// Reads until the cancel key or a right-button release, with the cancel key
// a command key meanwhile: 0, or a negative failure code.
int WaitForCancel(EventInput& input);

// WaitForCancel in the single steps of every modal loop (modal_step.h):
// it makes the cancel key a command key while open; Close gives
// WaitForCancel's result. Nothing is drawn while it waits.
class CancelWait {
 public:
  StepChanges Changes() const {
    StepChanges c;
    c.cancelKey = true;
    return c;
  }
  [[nodiscard]] int Open() {
    result_ = 0;
    return kStepOpen;
  }
  void Show() {}
  // True for the cancel key, a right-button release or a failed read.
  bool HandleEvent(const Event& ev, StepNext& next);
  int Close() { return result_; }

 private:
  int result_ = 0;
};

}  // namespace keb
