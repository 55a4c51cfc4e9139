// Drives any modal loop's step object (modal_step.h) one event at a time,
// as its Run... loop would: a test opens the step and shows it, then steps
// it with each event and looks at the picture between.
#pragma once

#include "screenlib/core/modal_step.h"
#include "screenlib/core/types.h"
#include "screenlib/input/event_input.h"
#include "screenlib/input/step_loop.h"

namespace keb::test {

// Hands the event to the step and does what it leaves to its loop (the
// events it puts back, a repeat, a dropped event); then, as the loop would,
// hands it every event now queued (a choice that a hot letter or a click
// makes, say), each after showing the step; when none of them ended it,
// shows the step ready for the next event. True when the step is done
// (Close is next). The queue is left as empty as the step found it.
template <ModalStep Step>
bool StepWith(EventInput& input, Step& step, const Event& ev) {
  Event event = ev;
  for (;;) {
    StepNext next;
    const bool done = step.HandleEvent(event, next);
    FollowUp(input, next);
    if (done) return true;
    step.Show();
    // The event the loop would read next, when the step queued one.
    int kind = 0;
    while (kind == 0 && !input.Queue().Empty()) kind = input.ReadPendingEvent(&event);
    if (kind == 0) return false;
  }
}

}  // namespace keb::test
