// The one loop of every modal step (core/modal_step.h): it takes what the
// step declares it changes, reads each event, hands it to the step, carries
// out what the step left to follow and puts back what the step changed.
#pragma once

#include "screenlib/core/modal_step.h"
#include "screenlib/core/types.h"
#include "screenlib/input/modal_scope.h"

namespace keb {

// Carries out what a step left after an event: the events it put back, a
// repeat unless another event comes within its time, a dropped event.
// (Input is the event input, a template so that tests may give their own.)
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

// Opens a step as its loop does: the scope takes what the step declares it
// changes, then open() (the step's Open with its arguments) runs; when that
// gives no kStepOpen, the scope puts everything back at once. Open's result.
// A step that runs another inside it opens and closes that one so too.
template <ModalStep Step, class Opener>
int OpenStep(Step& step, ModalScope& scope, Opener open) {
  scope.Take(step.Changes());
  const int opened = open();
  if (opened != kStepOpen) scope.Leave();
  return opened;
}

// Closes an opened step and puts back what it changed; Close's result.
template <ModalStep Step>
int CloseStep(Step& step, ModalScope& scope) {
  const int result = step.Close();
  scope.Leave();
  return result;
}

// Runs a step from its opening (open(), as OpenStep) to its end with the
// events of input, in the scope given; the step's result. Whatever way the
// run ends, what the step changed is put back.
template <ModalStep Step, class Opener>
int RunStepsIn(ModalScope& scope, Step& step, EventInput& input, Opener open) {
  const int opened = OpenStep(step, scope, open);
  if (opened != kStepOpen) return opened;
  for (;;) {
    step.Show();
    Event ev;
    input.ReadEvent(&ev);
    StepNext next;
    const bool done = step.HandleEvent(ev, next);
    FollowUp(input, next);
    if (done) return CloseStep(step, scope);
  }
}

// RunStepsIn a scope of its own over the windows given (FrameFocus: the
// window manager).
template <ModalStep Step, class Opener>
int RunSteps(Step& step, EventInput& input, FrameFocus& frames, Opener open) {
  ModalScope scope(input, frames);
  return RunStepsIn(scope, step, input, open);
}

// RunStepsIn a scope of its own, for a step that dims no frame.
template <ModalStep Step, class Opener>
int RunSteps(Step& step, EventInput& input, Opener open) {
  ModalScope scope(input);
  return RunStepsIn(scope, step, input, open);
}

}  // namespace keb
