/*
 * Waits by running a local CancelWait through the step loop, its result kept in result_ from Open
 * to Close.
 */
#include "screenlib/input/cancel_wait.h"

#include "screenlib/input/event_input.h"
#include "screenlib/input/step_loop.h"

namespace keb {

int WaitForCancel(EventInput& input) {
  CancelWait wait;
  return RunSteps(wait, input, [&] { return wait.Open(); });
}

bool CancelWait::HandleEvent(const Event& e, StepNext&) {
  // A failed read carries its code in kind; the other endings leave Open's 0.
  if (e.kind < 0) {
    result_ = e.kind;
    return true;
  }
  if (e.kind == EV_COMMAND && e.code == KEY_CANCEL) return true;
  // A release has changed 2 and buttons 0; the press, 2 and 2, keeps waiting.
  return e.kind == EV_MOUSE && (e.changed & MOUSE_RIGHT) && !(e.buttons & MOUSE_RIGHT);
}

}  // namespace keb
