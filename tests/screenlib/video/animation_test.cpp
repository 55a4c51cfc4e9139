/*
 * Checks the growing outline that is drawn for a window: its bounds at successive steps, its
 * attribute, the step count that drops when steps are slow, and the order of the host calls around
 * it. The fixture puts a recording screen into the library, and the animation's own Flush calls
 * drive the test. Flush notes what is on the screen and then moves the fake clock on by the next
 * scripted amount, so the animation measures the step times the test chose. Screen and mouse write
 * to one shared log, which lets calls to both be compared in order.
 */
#include "screenlib/video/animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "tests/screenlib/video/window_test_support.h"

namespace keb {
namespace {

using test::FakeClock;

struct Outline {
  int top, bottom, left, right;
  bool operator==(const Outline&) const = default;
};

// GoogleTest prints failed comparisons through this operator, so a mismatch shows rows and columns
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Outline& o) {
  return os << "rows " << o.top << "-" << o.bottom << " x cols " << o.left << "-" << o.right;
}

// Everything the animation does to the host, in order.
using Log = std::vector<std::string>;

// An in-memory screen that notes the outline on the screen at every Flush
// (once per animation step) and lets the fake clock move on by a scripted
// number of hundredths per step.
class RecordingScreen : public CellScreen {
 public:
  RecordingScreen(FakeClock* clock, Log* log) : clock_(clock), log_(log) {}

  // The clock moves after the outline is noted, so the scripted time counts as spent in the step
  // just drawn. Once the script is used up, a step takes no time.
  void Flush() override {
    log_->push_back("flush");
    outlines.push_back(DrawnOutline());
    shapesClean.push_back(IsCleanBox(outlines.back()));
    if (!stepHundredths.empty()) {
      clock_->Advance(stepHundredths.front());
      stepHundredths.pop_front();
    }
  }
  int QueryDriverActive() override { return driverActive; }
  void SuspendDriver() override { log_->push_back("suspend"); }
  void ResumeDriver() override { log_->push_back("resume"); }

  std::deque<int> stepHundredths;
  std::vector<Outline> outlines;
  std::vector<bool> shapesClean;
  int driverActive = 0;

 private:
  // The bounds of every cell that is not the '.' background.
  Outline DrawnOutline() const {
    // Starting beyond the far edges lets the first drawn cell set all four bounds. A bare 25 by 80
    // screen gives {25, -1, 80, -1}, which IsCleanBox accepts because its loops then have nothing
    // to run over.
    Outline o{rows(), -1, cols(), -1};
    for (int r = 0; r < rows(); ++r)
      for (int c = 0; c < cols(); ++c)
        if (CharAt(r, c) != '.') {
          o.top = std::min(o.top, r);
          o.bottom = std::max(o.bottom, r);
          o.left = std::min(o.left, c);
          o.right = std::max(o.right, c);
        }
    return o;
  }
  // Corners, lines and blank fill exactly where a box of these bounds has them.
  bool IsCleanBox(const Outline& o) const {
    for (int r = o.top; r <= o.bottom; ++r) {
      for (int c = o.left; c <= o.right; ++c) {
        bool topRow = r == o.top, bottomRow = r == o.bottom;
        bool leftCol = c == o.left, rightCol = c == o.right;
        uint8_t want = ' ';
        // These are the single-line box characters of code page 437. Rows are decided before
        // columns, so the corners belong to the top and bottom edges. A line left over from a
        // smaller outline fails the test, because the inside must be blank.
        if (topRow) want = leftCol ? 0xDA : rightCol ? 0xBF : 0xC4;
        else if (bottomRow) want = leftCol ? 0xC0 : rightCol ? 0xD9 : 0xC4;
        else if (leftCol || rightCol) want = 0xB3;
        if (CharAt(r, c) != want) return false;
      }
    }
    return true;
  }

  FakeClock* clock_;
  Log* log_;
};

class RecordingMouse : public MouseSource {
 public:
  explicit RecordingMouse(Log* log) : log_(log) {}
  bool Install(MouseNotifyFn, void*) override { return true; }
  void Remove() override {}
  void Show() override { log_->push_back("mouse show"); }
  void Hide() override { log_->push_back("mouse hide"); }

 private:
  Log* log_;
};

class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reading the clock must cost no time here, or the animation's own reads would add to the
    // scripted step times.
    b.t.clock.advancePerRead = 0;
    b.lib().platform.video = &screen;
    screen.FillRect(Rect{0, 0, 25, 80}, '.', 0x07);
  }
  // Opens and selects a buffered framed window.
  int OpenAndSelect(int top, int left, int height, int width) {
    int h = b.wm().OpenWindow(top, left, height, width, height - 2, width - 2, 0, nullptr, 0, 1,
                              1, 0, 0);
    b.wm().SelectWindow(h);
    return h;
  }
  Animation& anim() { return b.lib().animation; }

  WindowBench b;
  Log log;
  // Declared after the bench and the log because it is built from pointers into both.
  RecordingScreen screen{&b.t.clock, &log};
};

TEST_F(AnimationTest, OutlineGrowsFromTheMiddleToTheFullWindow) {
  anim().animationSteps = 6;
  OpenAndSelect(10, 30, 7, 20);
  anim().ExplodeWindow(' ', 0);
  // The window covers rows 10-16 and columns 30-49. Six steps give five growing outlines and the
  // full one. An edge may stand still for a step: the rows stay at 11-15 three times while the
  // columns go on widening.
  std::vector<Outline> expected = {{12, 14, 37, 42}, {11, 15, 36, 44}, {11, 15, 34, 45},
                                   {11, 15, 33, 46}, {10, 16, 31, 48}, {10, 16, 30, 49}};
  EXPECT_EQ(screen.outlines, expected);
  for (std::size_t i = 0; i < screen.shapesClean.size(); ++i)
    EXPECT_TRUE(screen.shapesClean[i]) << "step " << i;
  EXPECT_EQ(anim().animationSteps, 6);
}

TEST_F(AnimationTest, OutlineIsDrawnInTheGivenAttributeIndex) {
  anim().animationSteps = 6;
  OpenAndSelect(10, 30, 7, 20);
  anim().ExplodeWindow(' ', 2);
  EXPECT_EQ(screen.AttrAt(10, 30), b.wm().AttrOf(2));
  EXPECT_EQ(screen.AttrAt(13, 40), b.wm().AttrOf(2));
}

TEST_F(AnimationTest, SlowAnimationsLowerTheStepCount) {
  // The time is summed over the growing steps. A total of 20 hundredths does not stop the growth:
  // the first row stands at 20 after four steps and still draws its fifth. The last row runs 2, 8,
  // 16, 24 and stops there, so four growing steps and the full outline make five.
  struct Case {
    int stepsBefore;
    std::deque<int> hundredths;  // per growing step
    int outlines;                // growing steps plus the full one
    int stepsAfter;
  } cases[] = {
      {6, {5, 5, 5, 5, 10}, 6, 4},  // five steps in 30 hundredths
      {4, {10, 10, 10}, 4, 0},      // slow with three steps: no more animation
      {6, {4, 4, 4, 4, 4}, 6, 6},   // within the budget
      {6, {30}, 2, 0},              // one step used it all
      {8, {2, 6, 8, 8, 1}, 5, 3},   // budget reached after four steps
  };
  for (const Case& c : cases) {
    anim().animationSteps = static_cast<int16_t>(c.stepsBefore);
    screen.outlines.clear();
    screen.stepHundredths = c.hundredths;
    // These windows have no save-under, so the full outline of one case is still on the screen in
    // the next. That is why the number of outlines is compared here and not their bounds.
    int h = OpenAndSelect(10, 30, 7, 20);
    anim().ExplodeWindow(' ', 0);
    EXPECT_EQ(static_cast<int>(screen.outlines.size()), c.outlines) << c.stepsBefore;
    EXPECT_EQ(anim().animationSteps, c.stepsAfter) << c.stepsBefore;
    b.wm().CloseWindow(h);
  }
}

TEST_F(AnimationTest, AnimationOffOrSmallWindowDrawsNothing) {
  // In each row one value alone rules the animation out: the step counts 2 and 0, the height 2,
  // the width 7. Six steps on a 7 by 20 window do animate, as the tests above show.
  struct Case {
    int steps, height, width;
  } cases[] = {{2, 7, 20}, {0, 7, 20}, {6, 2, 20}, {6, 7, 7}};
  for (const Case& c : cases) {
    anim().animationSteps = static_cast<int16_t>(c.steps);
    screen.outlines.clear();
    int h = OpenAndSelect(5, 5, c.height, c.width);
    anim().ExplodeWindow(' ', 0);
    EXPECT_TRUE(screen.outlines.empty()) << c.steps << " " << c.height << "x" << c.width;
    EXPECT_EQ(screen.Row(5), std::string(80, '.'));
    b.wm().CloseWindow(h);
  }
  anim().animationSteps = 6;
  b.wm().SelectWindow(-1);
  anim().ExplodeWindow(' ', 0);
  EXPECT_TRUE(screen.outlines.empty());
}

TEST_F(AnimationTest, ASecondPassingDuringAStepCountsOnlyTheHundredthsPassed) {
  // From 95 to 3 is 8 hundredths: three such steps use the budget up.
  b.t.clock.Set(12, 0, 0, 95);
  anim().animationSteps = 6;
  // The clock goes from 0.95 s to 1.03, 1.11 and 1.19, a total of 24 hundredths after three steps.
  // The fourth 8 falls on the full outline and the fifth is not used.
  screen.stepHundredths = {8, 8, 8, 8, 8};
  OpenAndSelect(10, 30, 7, 20);
  anim().ExplodeWindow(' ', 0);
  EXPECT_EQ(screen.outlines.size(), 4u);
  EXPECT_EQ(anim().animationSteps, 0);
}

TEST_F(AnimationTest, StepPauseCountsAgainstTheBudget) {
  anim().animationSteps = 6;
  anim().SetStepPause(100);  // the fake clock moves 10 hundredths per pause
  OpenAndSelect(10, 30, 7, 20);
  anim().ExplodeWindow(' ', 0);
  // The totals run 10, 20, 30, so the third growing step is the last before the full outline.
  EXPECT_EQ(screen.outlines.size(), 4u);
  EXPECT_EQ(anim().animationSteps, 0);
}

TEST_F(AnimationTest, ActiveDriverIsSuspendedAndPointerHiddenForTheAnimationOnly) {
  RecordingMouse mouse(&log);
  b.lib().platform.mouse = &mouse;
  b.lib().mouse.StartMouse();
  // Drops whatever starting the mouse has logged, so the comparison covers the animation alone.
  log.clear();
  screen.driverActive = 1;
  anim().animationSteps = 3;
  OpenAndSelect(10, 30, 7, 20);
  anim().ExplodeWindow(' ', 0);
  // Three steps are two growing outlines and the full one. The driver is suspended first and
  // resumed last, so both pointer calls fall inside the suspended stretch.
  Log expected = {"suspend", "mouse hide", "flush", "flush", "flush", "mouse show", "resume"};
  EXPECT_EQ(log, expected);

  log.clear();
  // Without an active driver the pointer is not hidden either, although the mouse is still
  // started.
  screen.driverActive = 0;
  anim().ExplodeWindow(' ', 0);
  EXPECT_EQ(log, (Log{"flush", "flush", "flush"}));
}

TEST_F(AnimationTest, UnchangedEdgesDrawNothing) {
  OpenAndSelect(10, 30, 7, 20);
  anim().DrawOutlineStep(11, 15, 35, 45, ' ', 0);
  std::string row = screen.Row(11);
  // The mark lies inside the box. A second call with the same edges that filled the interior again
  // would wipe it out.
  screen.FillRect(Rect{13, 40, 1, 1}, '#', 0x07);
  anim().DrawOutlineStep(11, 15, 35, 45, ' ', 0);
  EXPECT_EQ(screen.Row(11), row);
  EXPECT_EQ(screen.CharAt(13, 40), '#');
}

}  // namespace
}  // namespace keb
