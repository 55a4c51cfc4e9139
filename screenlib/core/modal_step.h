// The one shape of every modal loop, in single steps: a step object
// declares what it changes while open (StepChanges), is opened (which gives
// a result: kStepOpen, or the loop's result at once with nothing to close),
// shown (draws what the next event meets), handed one event at a time (says
// whether the loop is done, and leaves in a StepNext what is to follow) and
// closed (gives the loop's result). A step neither reads input nor waits
// nor puts events back, nor takes or gives back what it changes: the step
// loop (input/step_loop.h) is the one place that does. The Run... functions
// are that loop; a test may drive the same steps itself, one event at a
// time.
#pragma once

#include <climits>
#include <concepts>
#include <cstdint>

#include "screenlib/core/types.h"

namespace keb {

// What Open gives when the step is open and the events may come; no loop
// has it as a result.
constexpr int kStepOpen = INT_MIN;

// What a step leaves to its loop after an event, besides whether it is
// done. The loop does it (FollowUp, step_loop.h), in this order, before it
// shows the step again:
//  - PushBack(e): e goes back to the front of the input, as
//    EventInput::PushEventBack puts it (the last one given is read first);
//  - RepeatUnlessAnother(e, hundredths): e goes back when no other event
//    comes within that time (a mouse button held on a scroll arrow);
//  - DropNext(): the next event is read and dropped unseen.
class StepNext {
 public:
  void PushBack(const Event& e) {
    if (pushed_ < kMostPushed) push_[pushed_++] = e;
  }
  void RepeatUnlessAnother(const Event& e, int hundredths) {
    repeat_ = e;
    repeatWithin_ = hundredths;
  }
  void DropNext() { dropNext_ = true; }

  // For the loop: what was left, in the order given.
  int PushedCount() const { return pushed_; }
  const Event& Pushed(int i) const { return push_[i]; }
  // The event to repeat and the time without another (-1: no repeat).
  const Event& Repeat() const { return repeat_; }
  int RepeatWithin() const { return repeatWithin_; }
  bool DropsNext() const { return dropNext_; }

 private:
  static constexpr int kMostPushed = 4;  // a step puts back two at most
  Event push_[kMostPushed];
  int pushed_ = 0;
  Event repeat_;
  int repeatWithin_ = -1;
  bool dropNext_ = false;
};

class HelpContexts;
class HotKeyService;

// What a step changes while it is open, as the step declares it (Changes).
// The step loop takes it into a modal scope (input/modal_scope.h) before
// the step opens and puts it all back after the step has closed, or after
// an Open that gave no kStepOpen; the step itself changes none of it.
struct StepChanges {
  // The current window's frame dimmed under the step; that window is
  // selected again after.
  bool dimFrame = false;
  // Only these command keys enabled (a list ended by FFh).
  const uint8_t* commandKeys = nullptr;
  // The library's hot-key set, when the application's is in force.
  HotKeyService* libraryHotKeys = nullptr;
  // The cancel key a command key.
  bool cancelKey = false;
  // This help context on top of the help stack.
  HelpContexts* help = nullptr;
  int helpContext = 0;
};

template <class Step>
concept ModalStep = requires(Step& step, const Step& constStep, const Event& ev, StepNext& next) {
  { constStep.Changes() } -> std::same_as<StepChanges>;
  { step.Show() } -> std::same_as<void>;
  { step.HandleEvent(ev, next) } -> std::same_as<bool>;
  { step.Close() } -> std::same_as<int>;
};
}  // namespace keb
