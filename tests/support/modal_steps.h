// Drives any modal loop's step object (modal_step.h) one event at a time,
// as its Run... loop would: a test opens the step and shows it, then steps
// it with each event and looks at the picture between.
#pragma once

#include "screenlib/core/modal_step.h"
#include "screenlib/core/types.h"
#include "screenlib/input/event_input.h"

namespace keb::test {

// Hands the event to the step, then, as the loop would, every event that
// the step put back into the input queue (a choice that a hot letter or a
// click makes, say), each after showing the step; when none of them ended
// it, shows the step ready for the next event. True when the step is done
// (Close is next). The queue is left as empty as the step found it.
template <ModalStep Step>
bool StepWith(EventInput& input, Step& step, const Event& ev) {
  if (step.HandleEvent(ev)) return true;
  step.Show();
  while (!input.Queue().Empty()) {
    Event next;
    if (input.ReadPendingEvent(&next) <= 0) continue;
    if (step.HandleEvent(next)) return true;
    step.Show();
  }
  return false;
}

}  // namespace keb::test
