/*
 * Checks the title window at the top of the screen, with the program's title and version on the
 * left and the date and time on the right. Opening it also reserves its rows, so the window
 * manager places other windows below it. The clock is refreshed from the input reader's idle hook
 * and compares minutes to decide whether to redraw; the same minute tells the reader how long it
 * may sleep. Most tests start a whole library on a fake clock, build the expected clock line from
 * that clock and look for it at the right edge.
 */
#include "screenlib/video/title_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/screenlib/video/window_test_support.h"
#include "tests/support/screen_log.h"
#include "tests/support/test_library.h"
#include "tools/kebres/resource_compiler.h"

namespace keb {
namespace {

namespace keys = test::keys;

class TitleLineTest : public ::testing::Test {
 protected:
  // The clock line the title shows for the fake clock's present date and time.
  std::string ExpectedClockLine() {
    char date[256] = {}, time[256] = {};
    // A read can move the fake clock on, so the tests that compare this line set advancePerRead to
    // 0 first. Otherwise the expected time could differ from the drawn one.
    DosTime now = t.clock.Now();
    DosDate today = t.clock.Today();
    lib().dateTime.FormatDate(date, today.year, today.month, today.day, 3);
    lib().dateTime.FormatTime(time, now.hour, now.minute, 0, 0);
    return std::string(date) + "  " + time;
  }
  Library& lib() { return t.lib(); }
  TitleLine& title() { return t.lib().titleLine; }

  TestLibrary t;
};

TEST_F(TitleLineTest, StartupTitleShowsTitleVersionAndClockInAFrame) {
  t.clock.advancePerRead = 0;
  t.Start();
  // Two frame rows and one text row are reserved, so rows 0 to 2 belong to the title.
  EXPECT_EQ(lib().windows.Geometry().firstRow, 3);
  EXPECT_EQ(t.screen.Text(0, 0, 2), "┌─");
  EXPECT_EQ(t.screen.Text(0, 78, 2), "─┐");
  EXPECT_EQ(t.screen.Text(1, 0, 2), "│ ");
  EXPECT_EQ(t.screen.Text(1, 2, 25), "KEBColor Palette Adjuster");
  EXPECT_EQ(t.screen.Text(1, 27, 7), "  v0.50");
  EXPECT_EQ(t.screen.Text(2, 0, 1), "└");

  std::string line = ExpectedClockLine();
  int n = static_cast<int>(line.size());
  ASSERT_GT(n, 0);
  // The clock line ends at column 77, with a blank at 78 and the frame at 79. Its first cell is
  // therefore 80 - n - 2.
  EXPECT_EQ(t.screen.Text(1, 80 - n - 2, n + 2), line + " │");
  // Title, clock and the blanks around them share one attribute: index 2.
  uint8_t text = t.screen.AttrAt(1, 1);
  EXPECT_EQ(t.screen.AttrAt(1, 2), text);
  EXPECT_EQ(t.screen.AttrAt(1, 77), text);
}

TEST_F(TitleLineTest, WindowsAreCentredInTheRowsBelowTheTitle) {
  t.Start();
  int top = -1, left = -1;
  ASSERT_EQ(lib().windows.PlaceWindow(0, 0, 5, 20, &top, &left), 0);
  // Rows 3 to 24 are free, 22 in all. A window of 5 leaves 17, of which 8 go above it: 3 + 8 = 11.
  // Across, 80 - 20 leaves 60, so 30 on each side.
  EXPECT_EQ(top, 11);
  EXPECT_EQ(left, 30);
  int row = -1, col = -1;
  title().ScreenCentre(&row, &col);
  EXPECT_EQ(row, 13);
  EXPECT_EQ(col, 39);
}

TEST_F(TitleLineTest, AShorterClockLineBlanksWhatTheLongerOneLeft) {
  t.clock.advancePerRead = 0;
  t.clock.Set(10, 0, 0);
  t.Start();
  const int longer = static_cast<int>(ExpectedClockLine().size());
  // Find a later day whose line is shorter (a shorter day or month name).
  int shorter = longer;
  // Walks through days from 1 January 2027 until one gives a shorter line. Forty tries reach into
  // February, so both day and month names vary.
  for (int i = 0; i < 40 && shorter >= longer; ++i) {
    if (1 + i % 28 == t.clock.date.day) continue;  // the date is kept until the day changes
    t.clock.date.day = 1 + i % 28;
    t.clock.date.month = 1 + i / 28;
    t.clock.date.year = 2027;
    shorter = static_cast<int>(ExpectedClockLine().size());
  }
  ASSERT_LT(shorter, longer);
  // The new minute is what makes the refresh redraw; a changed date alone would not do it.
  t.clock.Set(10, 1, 0);
  title().RefreshTitleClock();
  std::string line = ExpectedClockLine();
  EXPECT_EQ(t.screen.Text(1, 80 - shorter - 2, shorter), line);
  const int vacated = longer - shorter;
  // Both lines end at the same column, so the shorter one starts further right. With lengths 30
  // and 27 the starts are columns 48 and 51, and 48 to 50 must be blanked.
  EXPECT_EQ(t.screen.Text(1, 80 - longer - 2, vacated), std::string(vacated, ' '));
  EXPECT_EQ(t.screen.AttrAt(1, 80 - longer - 2), t.screen.AttrAt(1, 1));
}

TEST_F(TitleLineTest, ClockRedrawsOnlyWhenTheMinuteChanges) {
  t.clock.advancePerRead = 0;
  t.clock.Set(12, 34, 0);
  t.Start();
  // Marks the first cell of the clock line now due.
  auto scribble = [&] {
    // A redraw would write over the mark, so finding '#' still there proves that nothing was
    // drawn. ClockIdle returns 0 in both cases and cannot tell them apart.
    int n = static_cast<int>(ExpectedClockLine().size());
    t.screen.PutText(1, 80 - n - 2, reinterpret_cast<const uint8_t*>("#"), 1);
    return 80 - n - 2;
  };
  int start = scribble();
  t.clock.Set(13, 34, 30);  // the same minute of a later hour
  EXPECT_EQ(lib().titleLine.ClockIdle(), 0);
  EXPECT_EQ(t.screen.CharAt(1, start), '#');

  t.clock.Set(13, 35, 0);
  EXPECT_EQ(lib().titleLine.ClockIdle(), 0);
  std::string line = ExpectedClockLine();
  EXPECT_EQ(t.screen.Text(1, 80 - static_cast<int>(line.size()) - 2,
                          static_cast<int>(line.size())),
            line);

  start = scribble();
  EXPECT_EQ(title().RedrawTitleClock(), 0);  // forces a redraw in the same minute
  EXPECT_EQ(t.screen.Text(1, start, static_cast<int>(line.size())), line);
}

TEST_F(TitleLineTest, ClockLeavesTheCurrentWindowCurrent) {
  t.clock.advancePerRead = 0;
  t.Start();
  int h = lib().windows.OpenWindow(10, 10, 5, 20, 3, 18, 0, nullptr, 0, 1, 1, 0, 0);
  lib().windows.SelectWindow(h);
  // The fake clock counts hundredths, so 6000 is one minute: enough to make the refresh really
  // draw into the title window.
  t.clock.Advance(6000);
  title().RefreshTitleClock();
  EXPECT_EQ(lib().windows.CurrentWindow(), h);
}

TEST_F(TitleLineTest, StyleFourHasThreeInteriorRowsWithTheTextsOnTheFirst) {
  t.Start();
  EXPECT_EQ(title().OpenTitleLine(0, 2, 4), 0);
  // Three interior rows and two of frame. The title opened at startup is replaced, not added to,
  // or more rows would be reserved.
  EXPECT_EQ(lib().windows.Geometry().firstRow, 5);
  EXPECT_EQ(t.screen.Text(1, 2, 25), "KEBColor Palette Adjuster");
  EXPECT_EQ(t.screen.Text(4, 0, 2), "└─");
  uint8_t blank = t.screen.AttrAt(1, 1);
  for (int row : {2, 3}) {
    EXPECT_EQ(t.screen.Text(row, 0, 80), "│" + std::string(78, ' ') + "│") << row;
    // ASSERT stops at the first wrong cell instead of reporting up to 78 of them.
    for (int col = 1; col < 79; ++col) ASSERT_EQ(t.screen.AttrAt(row, col), blank) << row;
  }
}

TEST_F(TitleLineTest, HeightFollowsTheStyle) {
  struct Case {
    // Style 1 reserves nothing. Style 9 comes out like styles 2 and 3, with four rows.
    int style, firstRow;
  } cases[] = {{0, 3}, {1, 0}, {2, 4}, {3, 4}, {4, 5}, {5, 6}, {9, 4}};
  for (const Case& c : cases) {
    // A new library for each case keeps the rows reserved by one style from affecting the next.
    TestLibrary fresh;
    fresh.Start();
    EXPECT_EQ(fresh.lib().titleLine.OpenTitleLine(0, 2, c.style), 0) << c.style;
    EXPECT_EQ(fresh.lib().windows.Geometry().firstRow, c.firstRow) << c.style;
  }
}

TEST_F(TitleLineTest, StyleOneHasNoWindowAndNoClock) {
  lib().windows.ResetWindows();
  t.screen.FillRect(Rect{0, 0, 25, 80}, '.', 0x07);
  EXPECT_EQ(title().OpenTitleLine(0, 2, 1), 0);
  EXPECT_TRUE(title().switchedOff);
  EXPECT_EQ(lib().windows.Geometry().firstRow, 0);
  EXPECT_EQ(lib().windows.WindowAt(0), nullptr);
  // A whole minute passes, so a clock that was still running would have a reason to draw. Even the
  // forced redraw must leave the rows alone.
  t.clock.Advance(6000);
  EXPECT_EQ(title().RefreshTitleClock(), 0);
  EXPECT_EQ(title().RedrawTitleClock(), 0);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(t.screen.Row(r), std::string(80, '.'));
}

TEST_F(TitleLineTest, TooLongTitleAndVersionAreReportedAndStillWritten) {
  const char* const texts[4] = {"A title of exactly thirty char", "KEBColor", "v9.99", "x"};
  // Startup opens the title line, so the texts must be in place before Start. Entry 0 is shown as
  // the title and entry 2 as the version.
  lib().config.programMessages = texts;
  test::ScreenLog seen(t.screen);
  // Start does not return until the report has its key, so the snapshot and the Esc are queued
  // beforehand.
  t.input.Stage([&] { seen.Take(); });
  t.input.Key(keys::Esc);
  t.Start();
  EXPECT_TRUE(t.input.Done());
  EXPECT_TRUE(seen.Seen(FixedPart(lib().GetMessage(Msg(33122)))));
  // The title's 30 characters, two blanks and the five of the version make 37: too long, yet
  // written in full.
  EXPECT_EQ(t.screen.Text(1, 2, 37), std::string(texts[0]) + "  v9.99");
}

TEST_F(TitleLineTest, FailedWindowIsReturned) {
  lib().windows.ResetWindows();
  // With all slots taken the title window cannot be opened, and the window manager's -1 has to
  // reach the caller.
  for (int i = 0; i < kWindowSlots; ++i)
    ASSERT_GE(lib().windows.OpenWindow(0, 0, 3, 10, 0, 0, 0, nullptr, 0, 0, 0, 0, 1), 0);
  EXPECT_EQ(title().OpenTitleLine(0, 2, 0), -1);
}

// A reader that waits with nothing typed sleeps until the clock's minute
// changes, and not before: one wake-up a minute, each redrawing the clock.
TEST_F(TitleLineTest, AnIdleReaderWakesOnlyWhenTheMinuteChanges) {
  t.clock.advancePerRead = 0;
  t.clock.Set(12, 0, 0);
  t.Start();
  t.clock.Set(12, 0, 30, 25);
  // Forgets the waits made during startup, so the list holds those of ReadEvent alone.
  t.input.waits.clear();
  t.input.emptyPollLimit = 2;
  Event e;
  EXPECT_EQ(lib().input.ReadEvent(&e), EV_COMMAND);
  EXPECT_EQ(e.code, KEY_CANCEL);
  // 29.75 s to 12:01, then a whole minute each; the third wait finds the
  // script used up and ends with the fallback key.
  EXPECT_EQ(t.input.waits, (std::vector<int>{29750, 60000, 60000}));
  // The total is in hundredths: twelve hours and two minutes, so the clock stands at exactly 12:02
  // and the last wait did not move it.
  EXPECT_EQ(t.clock.total(), 12L * 360000 + 2 * 6000);
  const std::string line = ExpectedClockLine();
  EXPECT_NE(line.find(":02"), std::string::npos) << line;
  const int n = static_cast<int>(line.size());
  EXPECT_EQ(t.screen.Text(1, 80 - n - 2, n), line);
}

// Switched off, the clock waits on nothing: the reader sleeps without limit.
TEST_F(TitleLineTest, WithoutAClockTheReaderSleepsWithoutLimit) {
  lib().titleLine.switchedOff = true;
  lib().input.StartInput(0xFF);
  // The library is not started here, so the clock is hooked to the reader by hand. That shows the
  // missing time limit comes from switchedOff and not from a missing hook.
  lib().input.SetIdleHook(HookTo<&TitleLine::ClockIdle>(lib().titleLine), 0);
  Event e;
  EXPECT_EQ(lib().input.ReadEvent(&e), EV_CHAR);
  EXPECT_EQ(t.input.fallbacksTaken, 1);
  EXPECT_EQ(t.input.waits, (std::vector<int>{KeyboardSource::kNoTimeout}));
}

TEST_F(TitleLineTest, NoTitleAndNoVersionShowNothingAndReportNothing) {
  t.clock.advancePerRead = 0;
  // The two -1 arguments stand for no title and no version. The frame and the clock are still
  // drawn.
  lib().LibraryStartup(-1, -1, 1, 0, nullptr);
  EXPECT_EQ(lib().messages.ReportCount(), 0);
  EXPECT_EQ(t.input.fallbacksTaken, 0);  // no box waited for a key
  const int n = static_cast<int>(ExpectedClockLine().size());
  EXPECT_EQ(t.screen.Text(1, 0, 80 - n - 2), "│" + std::string(80 - n - 3, ' '));
  EXPECT_EQ(t.screen.Text(1, 80 - n - 2, n + 2), ExpectedClockLine() + " │");
}

TEST_F(TitleLineTest, OnAWideScreenTheTitleLineIsEightyColumns) {
  // 81 is the first width past the limit. The window manager refuses windows wider than 80
  // columns, so a title window as wide as the screen could not be opened.
  for (int cols : {81, 132}) {
    TestLibrary wide(25, cols);
    wide.clock.advancePerRead = 0;
    wide.Start();  // a failed start would end the program here
    EXPECT_EQ(wide.lib().windows.Geometry().cols, cols) << cols;
    EXPECT_EQ(wide.screen.Text(0, 78, 2), "─┐") << cols;
    EXPECT_EQ(wide.screen.Text(1, 2, 25), "KEBColor Palette Adjuster") << cols;
    // The fixture's helper reads the fixture's own clock, so the expected line is built again here
    // from this library's clock.
    char date[256] = {}, time[256] = {};
    const DosDate today = wide.clock.Today();
    const DosTime now = wide.clock.Now();
    wide.lib().dateTime.FormatDate(date, today.year, today.month, today.day, 3);
    wide.lib().dateTime.FormatTime(time, now.hour, now.minute, 0, 0);
    const std::string line = std::string(date) + "  " + time;
    const int n = static_cast<int>(line.size());
    EXPECT_EQ(wide.screen.Text(1, 80 - n - 2, n + 2), line + " │") << cols;
  }
}

TEST_F(TitleLineTest, LongDayAndMonthNamesAreCutInsideTheFrame) {
  // A message file whose day and month names are 255 characters long.
  std::string source = ReadFileBytes(SourceDir() / "data" / "messages.txt");
  const std::string name(255, 'N');
  for (int number = 32814; number <= 32832; ++number) {
    const std::string key = "message " + std::to_string(number) + " \"";
    const std::size_t at = source.find(key);
    // The quoted text is replaced in place. A number that is not found must stop the test, since
    // the replacement would otherwise hit the wrong text.
    ASSERT_NE(at, std::string::npos) << number;
    const std::size_t end = source.find('"', at + key.size());
    source.replace(at + key.size(), end - at - key.size(), name);
  }
  const auto dir = t.UseTempDir();
  // Written before Start, because the messages are needed from startup on.
  WriteFileBytes(dir / "KEB$MSG.DAT", res::Compile(source));
  t.clock.advancePerRead = 0;
  t.Start();
  std::string time(256, '\0');
  const DosTime now = t.clock.Now();
  lib().dateTime.FormatTime(time.data(), now.hour, now.minute, 0, 0);
  // Cuts the buffer back to the text that FormatTime left in it, so that size() is the visible
  // length.
  time.resize(std::strlen(time.c_str()));
  ASSERT_FALSE(time.empty());
  // The line keeps its end, one blank inside the right frame, and starts at
  // the first interior column: the left frame stays.
  EXPECT_EQ(t.screen.Text(1, 0, 2), "│N");
  EXPECT_EQ(t.screen.Text(1, 80 - static_cast<int>(time.size()) - 2, static_cast<int>(time.size()) + 2),
            time + " │");
  EXPECT_EQ(t.screen.Text(0, 0, 1), "┌");
  // The next minute's line is as long: nothing is left of the old one.
  t.clock.Set(now.hour, (now.minute + 1) % 60, 0);
  // The minute wraps from 59 to 0 without changing the hour, which is enough for a redraw because
  // minutes are compared.
  title().RefreshTitleClock();
  EXPECT_EQ(t.screen.Text(1, 0, 2), "│N");
  EXPECT_EQ(t.screen.Text(1, 79, 1), "│");
}

}  // namespace
}  // namespace keb
