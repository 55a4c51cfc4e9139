// The one loop of every modal step (core/modal_step.h): it reads each
// event, hands it to the step and carries out what the step left to follow.
#pragma once

#include "screenlib/core/modal_step.h"
#include "screenlib/core/types.h"

namespace keb {

// Both take the event input (EventInput; a template, so that the event
// input's own loop can use them too).

// Carries out what a step left after an event: the events it put back, a
// repeat unless another event comes within its time, a dropped event.
template <class Input>
void FollowUp(Input& input, const StepNext& next) {
  for (int i = 0; i < next.PushedCount(); ++i) input.PushEventBack(next.Pushed(i));
  if (next.RepeatWithin() >= 0 && input.WaitForEvent(next.RepeatWithin()) == 0)
    input.PushEventBack(next.Repeat());
  if (next.DropsNext()) {
    Event dropped;
    input.ReadEvent(&dropped);
  }
}

// Runs an opened step to its end with the events of input; the step's
// result.
template <ModalStep Step, class Input>
int RunSteps(Step& step, Input& input) {
  for (;;) {
    step.Show();
    Event ev;
    input.ReadEvent(&ev);
    StepNext next;
    const bool done = step.HandleEvent(ev, next);
    FollowUp(input, next);
    if (done) return step.Close();
  }
}

}  // namespace keb
