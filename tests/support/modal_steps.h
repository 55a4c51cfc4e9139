// Drives any modal loop's step object (modal_step.h) one event at a time,
// as its Run... loop would: a test opens the step and shows it, then steps
// it with each event and looks at the picture between.
#pragma once

#include "screenlib/core/modal_step.h"
#include "screenlib/core/types.h"

namespace keb::test {

// Hands the event to the step; when that did not end it, shows the step
// ready for the next event. True when the step is done (Close is next).
template <ModalStep Step>
bool StepWith(Step& step, const Event& ev) {
  if (step.HandleEvent(ev)) return true;
  step.Show();
  return false;
}

}  // namespace keb::test
