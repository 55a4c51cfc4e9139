/*
 * Checks the small framed notice that the animation object puts up while the program is busy. The
 * tests ask the window manager where a centred window of the notice's size would go, then look for
 * frame, text and attributes at that place. BusyNotice gives the handle of the open notice, or -1
 * when there is none, and closing has to bring back the screen and leave no handle behind. The
 * failure case is apart from the fixture because its screen log is attached before the library
 * starts.
 */
#include <gtest/gtest.h>

#include <string>

#include "screenlib/video/animation.h"
#include "tests/screenlib/video/window_test_support.h"
#include "tests/support/screen_log.h"
#include "tests/support/test_library.h"

namespace keb {
namespace {

namespace keys = test::keys;

class BusyNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.Start();
    text = lib().GetMessage(Msg(32781));
  }
  Library& lib() { return t.lib(); }
  Animation& anim() { return t.lib().animation; }

  TestLibrary t;
  std::string text;
};

TEST_F(BusyNoticeTest, NoticeIsCentredFramedAndGivesTheScreenBack) {
  const int n = static_cast<int>(text.size());
  ASSERT_GT(n, 0);
  std::string rows[25];
  for (int r = 0; r < 25; ++r) rows[r] = t.screen.Row(r);
  // The notice is a window of its own, but the window that was current must still be current once
  // it is up.
  int before = lib().windows.CurrentWindow();

  anim().ShowBusyNoticeReverse(0, 0);
  ASSERT_GE(anim().BusyNotice(), 0);
  const Window* w = lib().windows.WindowAt(anim().BusyNotice());
  EXPECT_EQ(w->params.height, 5);
  // The text has one blank and one frame column on each side, hence n + 4. The five rows are two
  // of frame, two blank ones and the text on the third, at top + 2.
  EXPECT_EQ(w->params.width, n + 4);
  int top = -1, left = -1;
  ASSERT_EQ(lib().windows.PlaceWindow(0, 0, 5, n + 4, &top, &left), 0);
  EXPECT_EQ(w->params.top, top);
  EXPECT_EQ(w->params.left, left);
  EXPECT_EQ(t.screen.Text(top + 2, left, n + 4), "│ " + text + " │");
  EXPECT_EQ(t.screen.Text(top + 1, left + 1, n + 2), std::string(n + 2, ' '));
  EXPECT_EQ(lib().windows.CurrentWindow(), before);

  int open = anim().BusyNotice();
  anim().ShowBusyNoticeReverse(0, 0);  // one notice at a time
  EXPECT_EQ(anim().BusyNotice(), open);
  // Free slots are taken lowest first, so a second notice would show up in the slot after the
  // first.
  EXPECT_EQ(lib().windows.WindowAt(open + 1), nullptr);

  anim().CloseBusyNotice();
  EXPECT_EQ(anim().BusyNotice(), -1);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(t.screen.Row(r), rows[r]) << r;
  // Closing with no notice open is allowed and changes nothing.
  anim().CloseBusyNotice();
  EXPECT_EQ(anim().BusyNotice(), -1);
}

TEST_F(BusyNoticeTest, ReverseNoticeFillsWithIndexTwoAndIntenseWritesInIndexFour) {
  const int n = static_cast<int>(text.size());
  int top = -1, left = -1;
  ASSERT_EQ(lib().windows.PlaceWindow(0, 0, 5, n + 4, &top, &left), 0);

  anim().ShowBusyNoticeReverse(0, 0);
  // AttrOf reads the palette entry selected for drawing, so the notice's own entry has to be
  // selected before its cells are compared.
  lib().windows.SelectPaletteEntry(lib().windows.WindowAt(anim().BusyNotice())->palette);
  EXPECT_EQ(t.screen.AttrAt(top + 1, left + 1), lib().windows.AttrOf(2));
  EXPECT_EQ(t.screen.AttrAt(top + 2, left + 2), lib().windows.AttrOf(5));
  EXPECT_EQ(t.screen.AttrAt(top, left), lib().windows.AttrOf(2));
  anim().CloseBusyNotice();

  anim().ShowBusyNoticeIntense(0, 0);
  EXPECT_EQ(t.screen.AttrAt(top + 1, left + 1), lib().windows.AttrOf(0));
  EXPECT_EQ(t.screen.AttrAt(top + 2, left + 2), lib().windows.AttrOf(4));
  EXPECT_EQ(t.screen.AttrAt(top, left), lib().windows.AttrOf(1));
  anim().CloseBusyNotice();
}

TEST(BusyNoticeFailureTest, ANoticeThatDoesNotFitIsReportedAndNothingStaysOpen) {
  TestLibrary t;
  test::ScreenLog seen(t.screen);
  t.Start();
  std::string rows[25];
  for (int r = 0; r < 25; ++r) rows[r] = t.screen.Row(r);
  // This changes the window manager's idea of the width; the test screen keeps its full rows, so
  // they can still be compared at the end.
  t.lib().windows.SetScreenSize(25, 10);  // narrower than any notice
  MessageNumber detail = 0;
  const std::string title = t.lib().errors.GetError(Err(32769), -1, &detail);
  ASSERT_FALSE(title.empty());

  // The report waits for a key inside ShowBusyNoticeReverse, so the snapshot and the Esc that
  // answers it must be queued before the call. Done then proves that the report did ask for its
  // key.
  t.input.Stage([&] { seen.Take(); });
  t.input.Key(keys::Esc);
  t.lib().animation.ShowBusyNoticeReverse(0, 0);
  EXPECT_TRUE(t.input.Done());
  EXPECT_TRUE(seen.Seen(title));
  EXPECT_EQ(t.lib().animation.BusyNotice(), -1);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(t.screen.Row(r), rows[r]) << r;
}

}  // namespace
}  // namespace keb
