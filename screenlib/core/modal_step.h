// The one shape of every modal loop, in single steps: a step object is
// opened (which gives a result: kStepOpen, or the loop's result at once with
// nothing to close), shown (draws what the next event meets), handed one
// event at a time (says whether the loop is done) and closed (gives the
// loop's result). The Run... functions are the thin loop below; a test may
// drive the same steps itself, one event at a time.
#pragma once

#include <climits>
#include <concepts>

#include "screenlib/core/types.h"

namespace keb {

// What Open gives when the step is open and the events may come; no loop
// has it as a result.
constexpr int kStepOpen = INT_MIN;

template <class Step>
concept ModalStep = requires(Step& step, const Event& ev) {
  { step.Show() } -> std::same_as<void>;
  { step.HandleEvent(ev) } -> std::same_as<bool>;
  { step.Close() } -> std::same_as<int>;
};

// Runs an opened step to its end with the events of read (a function that
// fills an Event, as EventInput::ReadEvent does); the step's result.
template <ModalStep Step, class Read>
int RunSteps(Step& step, Read read) {
  for (;;) {
    step.Show();
    Event ev;
    read(&ev);
    if (step.HandleEvent(ev)) return step.Close();
  }
}

}  // namespace keb
