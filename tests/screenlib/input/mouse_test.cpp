/*
 * Checks how mouse reports become bytes in the event queue, and when input start-up installs the
 * mouse routine. Some tests script a click and poll the event layer until it is delivered; others
 * call MouseNotify directly to control each report. Both read the result from the same queue. The
 * start-up tests compare the present flag with whether the routine is installed, since the two can
 * differ after a stop.
 */
#include "screenlib/input/mouse.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_library.h"

namespace keb {
namespace {

// Empties the queue as it reads, so a second call returns only what arrived in between.
std::vector<int> QueueBytes(EventQueue& q) {
  std::vector<int> v;
  while (!q.Empty()) v.push_back(q.Get());
  return v;
}

// Lets the event layer poll until the scripted mouse reports are delivered.
void DeliverScript(TestLibrary& t) {
  while (!t.input.Done()) t.lib().input.EventPending();
}

TEST(Mouse, PressAndReleaseGiveTwoRecords) {
  TestLibrary t;
  t.lib().input.StartInput(0xFF);
  t.input.Click(3, 4);
  DeliverScript(t);
  // Each record is six bytes: 4, the buttons, then x and y, low byte first. Cell 3,4 arrives as
  // 24,32, eight units to a cell.
  EXPECT_EQ(QueueBytes(t.lib().input.QueueForTest()),
            (std::vector<int>{4, 1, 24, 0, 32, 0, 4, 0, 24, 0, 32, 0}));
}

TEST(Mouse, DragGivesOneRecordPerMoveAndBareMovesNone) {
  TestLibrary t;
  Mouse& m = t.lib().mouse;
  EventQueue& q = t.lib().input.QueueForTest();
  m.MouseNotify(0, 8, 8);  // moving with no button
  EXPECT_EQ(q.Count(), 0);
  m.MouseNotify(1, 8, 8);
  m.MouseNotify(1, 16, 8);
  m.MouseNotify(1, 300, 8);
  m.MouseNotify(0, 300, 8);
  m.MouseNotify(0, 320, 8);  // moving on after the release
  // 300 does not fit in one byte: 1 * 256 + 44 gives the bytes 44, 1.
  EXPECT_EQ(QueueBytes(q), (std::vector<int>{4, 1, 8, 0, 8, 0, 4, 1, 16, 0, 8, 0, 4, 1, 44, 1, 8, 0,
                                              4, 0, 44, 1, 8, 0}));
}

TEST(Mouse, FullQueueLosesThePressAndTheReleaseAfterIt) {
  TestLibrary t;
  Mouse& m = t.lib().mouse;
  EventQueue& q = t.lib().input.QueueForTest();
  while (q.Free() > 5) (void)q.Put(0);
  // Five free bytes are one short of a record, so the press must be dropped whole, not written in
  // part.
  m.MouseNotify(1, 8, 8);
  EXPECT_EQ(q.Free(), 5);
  q.Reset();
  // The lost press was not remembered as held, so this release has nothing to end and queues
  // nothing.
  m.MouseNotify(0, 8, 8);
  EXPECT_TRUE(q.Empty());
  m.MouseNotify(2, 8, 8);
  EXPECT_EQ(q.Count(), 6);
}

TEST(Mouse, GlmouseNoKeepsTheMouseOffInAnyCase) {
  struct Case {
    std::optional<std::string> value;
    bool present;
  };
  // Only the whole word switches the mouse off; NONE merely begins with it.
  const Case cases[] = {{"NO", false},  {"no", false},    {"nO", false}, {"YES", true},
                        {"NONE", true}, {"", true},       {std::nullopt, true}};
  for (const Case& c : cases) {
    TestLibrary t;
    if (c.value) t.env.vars["GLMOUSE"] = *c.value;
    t.lib().input.StartInput(0xFF);
    const char* what = c.value ? c.value->c_str() : "(unset)";
    EXPECT_EQ(t.lib().mouse.MousePresent(), c.present ? 1 : 0) << what;
    EXPECT_EQ(t.input.installed(), c.present) << what;
  }
}

TEST(Mouse, NoMouseSourceOrNoMouseMeansKeyboardOnly) {
  TestLibrary noMouse;
  noMouse.input.mousePresent = false;
  noMouse.lib().input.StartInput(0xFF);
  EXPECT_EQ(noMouse.lib().mouse.MousePresent(), 0);

  TestLibrary noSource;
  noSource.lib().platform.mouse = nullptr;
  noSource.lib().input.StartInput(0xFF);
  EXPECT_EQ(noSource.lib().mouse.MousePresent(), 0);
  noSource.lib().input.StopInput();
}

TEST(Mouse, StopInputRemovesTheRoutineAndKeepsThePresentFlag) {
  TestLibrary t;
  t.lib().input.StartInput(0xFF);
  ASSERT_TRUE(t.input.installed());
  t.lib().input.StopInput();
  EXPECT_FALSE(t.input.installed());
  EXPECT_EQ(t.lib().mouse.MousePresent(), 1);

  // Without bit 1 the mouse is never started.
  TestLibrary keysOnly;
  keysOnly.lib().input.StartInput(0x01);
  EXPECT_FALSE(keysOnly.input.installed());
  EXPECT_EQ(keysOnly.lib().mouse.MousePresent(), 0);
}

}  // namespace
}  // namespace keb
