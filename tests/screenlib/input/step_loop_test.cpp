#include "screenlib/input/step_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "screenlib/input/frame_focus.h"
#include "screenlib/input/help_contexts.h"
#include "tests/support/test_library.h"

namespace keb {
namespace {

struct FakeFrames : FrameFocus {
  int DimCurrentFrame() override {
    ++dimmed;
    return 7;
  }
  void ReselectWindow(int handle) override { reselected.push_back(handle); }
  int dimmed = 0;
  std::vector<int> reselected;
};

struct FakeHelp : HelpContexts {
  int PushHelpContext(int context) override {
    stack.push_back(context);
    return 0;
  }
  int PopHelpContext() override {
    if (!stack.empty()) stack.pop_back();
    return 0;
  }
  int SetHelpContext(int context) override {
    if (!stack.empty()) stack.back() = context;
    return 0;
  }
  std::vector<int> stack;
};

// What is in force, as a step sees it.
struct Seen {
  uint8_t up = 0xFF, select = 0xFF, cancel = 0xFF;
  int dimmed = -1;
  int helpTop = -1;
  bool operator==(const Seen&) const = default;
};

const uint8_t kUpOnly[] = {KEY_UP, 0xFF};

// A step that declares a change of each kind the loop takes without the
// hot keys, and notes what it finds in force when it opens and at its event.
struct NotingStep {
  NotingStep(EventInput& in, FakeFrames& f, FakeHelp& h, int opens)
      : input(in), frames(f), help(h), openResult(opens) {}
  StepChanges Changes() const {
    StepChanges c;
    c.dimFrame = true;
    c.commandKeys = kUpOnly;
    c.cancelKey = true;
    c.help = &help;
    c.helpContext = 42;
    return c;
  }
  Seen Now() const {
    return {input.GetKeyState(KEY_UP), input.GetKeyState(KEY_SELECT), input.GetKeyState(KEY_CANCEL),
            frames.dimmed, help.stack.empty() ? -1 : help.stack.back()};
  }
  int Open() {
    atOpen = Now();
    return openResult;
  }
  void Show() {}
  bool HandleEvent(const Event&, StepNext&) {
    atEvent = Now();
    return true;
  }
  int Close() { return 5; }

  EventInput& input;
  FakeFrames& frames;
  FakeHelp& help;
  int openResult;
  Seen atOpen, atEvent;
};

// The loop takes what the step declares before it opens and puts all of it
// back after the step closes, and after an Open that fails as well.
TEST(StepLoop, TakesWhatTheStepDeclaresAndPutsItBackOnEveryWayOut) {
  const Seen inForce{KS_COMMAND, KS_OFF, KS_COMMAND, 1, 42};
  struct Case {
    const char* what;
    int opens;
    int result;
    bool sawEvent;
  };
  const Case cases[] = {{"opened", kStepOpen, 5, true}, {"failed to open", -2, -2, false}};
  for (const Case& c : cases) {
    TestLibrary t;
    EventInput& in = t.lib().input;
    in.StartInput(0xFF);
    in.ClearCommandKeys();
    in.EnableKey(KEY_SELECT);
    t.input.Keys({test::keys::Char('x')});
    FakeFrames frames;
    FakeHelp help;
    help.stack = {3};
    NotingStep step(in, frames, help, c.opens);
    const Seen before = step.Now();

    EXPECT_EQ(RunSteps(step, in, frames, [&] { return step.Open(); }), c.result) << c.what;
    EXPECT_EQ(step.atOpen, inForce) << c.what;
    EXPECT_EQ(step.atEvent == inForce, c.sawEvent) << c.what;
    Seen after = step.Now();
    after.dimmed = before.dimmed;
    EXPECT_EQ(after, before) << c.what;
    EXPECT_EQ(frames.reselected, std::vector<int>{7}) << c.what;
  }
}

}  // namespace
}  // namespace keb
