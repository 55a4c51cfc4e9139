// The console screen against the in-memory console: what the buffer holds
// after a flush, which rectangle was written, the cursor, and the hand-back.
#include "platform/windows/console_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/windows/fake_console_api.h"

namespace keb {
namespace {

using test::FakeConsoleApi;

// Joins a screen to an in-memory console. VideoInit is left to Init, so that a test can also act
// before the screen is started.
class ConsoleScreenTest : public ::testing::Test {
 protected:
  void Init() {
    PaletteTable* active = nullptr;
    screen.VideoInit(&first, &second, true, &active);
  }
  // The text is CP437 bytes, one per cell, not UTF-8. Its length comes from the string, so no
  // terminator is needed.
  void Put(int row, int col, const std::string& text, uint8_t attr) {
    screen.PutTextAttr(row, col, reinterpret_cast<const uint8_t*>(text.data()), attr,
                       static_cast<int>(text.size()));
  }
  // The screen is declared last and so destroyed first, while the console and the palette tables
  // it was given still exist.
  PaletteTable first{};
  PaletteTable second{};
  FakeConsoleApi api;
  ConsoleScreen screen{api};
};

TEST_F(ConsoleScreenTest, NothingTouchesTheConsoleBeforeVideoInit) {
  Put(0, 0, "early", 0x1F);
  screen.Flush();
  // Neither constructing the screen, putting text nor flushing may open the console; that waits
  // for VideoInit.
  EXPECT_EQ(api.opens, 0);
  EXPECT_FALSE(api.entered);
  EXPECT_TRUE(api.writes.empty());
}

// The program's buffer is as large as the window, whatever the grid.
TEST_F(ConsoleScreenTest, TheGridTakesTheWindowsRowsBetween24And50) {
  // The grid is held to 24 to 50 rows: a window of 10 gives 24 and one of 60 gives 50, while the
  // console buffer keeps the window's own 10 or 60.
  const struct {
    int windowRows;
    int gridRows;
  } cases[] = {{25, 25}, {43, 43}, {10, 24}, {24, 24}, {60, 50}};
  for (const auto& c : cases) {
    // Each case needs its own console and screen, with the window height set before VideoInit
    // reads it.
    FakeConsoleApi fake;
    fake.windowRows = c.windowRows;
    ConsoleScreen s(fake);
    PaletteTable* active = nullptr;
    s.VideoInit(&first, &second, false, &active);
    int rows = 0, cols = 0;
    s.GetScreenSize(&rows, &cols);
    EXPECT_EQ(rows, c.gridRows) << c.windowRows;
    EXPECT_EQ(cols, 80) << c.windowRows;
    EXPECT_EQ(fake.rows, c.windowRows) << c.windowRows;
    EXPECT_EQ(fake.cols, 80) << c.windowRows;
    // With false as the third argument, VideoInit reports the second table as the active one.
    EXPECT_EQ(active, &second);
  }
}

TEST_F(ConsoleScreenTest, GlyphsGoAsUnicodeAndTheAttributeByteUnchanged) {
  Init();
  const std::string frame = "\xC9\xCD\xBB \x01\x10\xB0\xDB";
  Put(3, 10, frame, 0x1E);
  Put(4, 10, "Blink", 0x9E);
  screen.Flush();
  EXPECT_EQ(api.Row(3).substr(0, 10), std::string(10, ' '));
  // Row gives UTF-8, so substr counts bytes. The ten blanks before are one byte each, and the text
  // is seven glyphs of three bytes and a space: 22.
  EXPECT_EQ(api.Row(3).substr(10, 22), "╔═╗ ☺►░█");
  // AttrRow has two digits per cell, so column 10 starts at 20 and eight cells take 16.
  EXPECT_EQ(api.AttrRow(3).substr(20, 16), "1E1E1E1E1E1E1E1E");
  // Bit 7 goes to the console as it is: a bright background there.
  EXPECT_EQ(api.Row(4).substr(10, 5), "Blink");
  EXPECT_EQ(api.AttrRow(4).substr(20, 10), "9E9E9E9E9E");
}

TEST_F(ConsoleScreenTest, AFlushWritesTheChangedRectangleOnly) {
  Init();
  // The first flush writes the whole 80 by 25 grid. The rectangle's edges are inclusive, hence 79
  // and 24.
  screen.Flush();
  ASSERT_EQ(api.writes.size(), 1u);
  EXPECT_EQ(api.writes[0].Left, 0);
  EXPECT_EQ(api.writes[0].Top, 0);
  EXPECT_EQ(api.writes[0].Right, 79);
  EXPECT_EQ(api.writes[0].Bottom, 24);

  // One rectangle covers both changes: columns 20 to 21 on row 5 and column 12 on row 7 join into
  // columns 12 to 21, rows 5 to 7, unchanged cells included.
  Put(5, 20, "ab", 0x70);
  Put(7, 12, "c", 0x70);
  screen.Flush();
  ASSERT_EQ(api.writes.size(), 2u);
  EXPECT_EQ(api.writes[1].Left, 12);
  EXPECT_EQ(api.writes[1].Top, 5);
  EXPECT_EQ(api.writes[1].Right, 21);
  EXPECT_EQ(api.writes[1].Bottom, 7);
  EXPECT_EQ(api.Row(5).substr(20, 2), "ab");
  EXPECT_EQ(api.Row(7).substr(12, 1), "c");

  screen.Flush();  // nothing changed: nothing written
  EXPECT_EQ(api.writes.size(), 2u);

  // Repaint writes the full grid by itself, with no Flush after it and nothing changed.
  screen.Repaint();
  ASSERT_EQ(api.writes.size(), 3u);
  EXPECT_EQ(api.writes[2].Bottom, 24);
  EXPECT_EQ(api.writes[2].Right, 79);
}

TEST_F(ConsoleScreenTest, CursorPlaceAndVisibilityFollowTheGrid) {
  Init();
  // The screen takes row then column, while COORD holds the column in X and the row in Y.
  screen.SetCursorPosition(12, 40);
  screen.ShowCursor();
  screen.Flush();
  EXPECT_EQ(api.cursor.X, 40);
  EXPECT_EQ(api.cursor.Y, 12);
  EXPECT_TRUE(api.cursorVisible);
  EXPECT_EQ(api.cursorPercent, ConsoleScreen::kCursorPercent);
  screen.HideCursor();
  screen.Flush();
  EXPECT_FALSE(api.cursorVisible);
  // Hiding the cursor leaves its place alone.
  EXPECT_EQ(api.cursor.Y, 12);
}

TEST_F(ConsoleScreenTest, ShutdownShowsTheUsersBufferOnceAndStopsWriting) {
  Init();
  ASSERT_TRUE(api.entered);
  screen.VideoShutdown();
  EXPECT_FALSE(api.entered);
  EXPECT_EQ(api.leaves, 1);
  Put(0, 0, "late", 0x07);
  screen.Flush();
  EXPECT_TRUE(api.writes.empty());
  // A second shutdown must not leave the screen again, so the count stays at 1.
  screen.VideoShutdown();
  EXPECT_EQ(api.leaves, 1);
}

}  // namespace
}  // namespace keb
