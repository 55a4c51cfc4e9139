/*
 * Checks the window manager on an in-memory screen: slots, frames and titles, buffers and their
 * view, placement, dimming, palettes and the cursor. A buffered window collects text until it is
 * selected and refreshed, while a direct one draws at once. The bench's palette makes attributes
 * readable: the high digit is the entry plus one and the low digit the index, so 0x12 is index 2
 * of entry 0. Untouched cells show as '.', which reveals drawing outside a window. The last
 * fixture starts a whole library, because palette stack errors are reported in a box that waits
 * for a key.
 */
#include "screenlib/video/window_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/screenlib/video/window_test_support.h"
#include "tests/support/screen_log.h"

namespace keb {
namespace {

namespace keys = test::keys;

// cells copies of one attribute, as AttrRow shows them.
std::string Hex(int attr, int cells) {
  static const char kHex[] = "0123456789ABCDEF";
  // High digit first: Hex(0x12, 2) gives "1212", the form in which AttrRow shows two cells.
  std::string one{kHex[(attr >> 4) & 15], kHex[attr & 15]};
  std::string s;
  for (int i = 0; i < cells; ++i) s += one;
  return s;
}

class WindowManagerTest : public ::testing::Test {
 protected:
  // A buffered window without save-under, cursor off.
  int Open(int top, int left, int height, int width, const char* title, int frameStyle,
           int frameAttr = 1, int titleAttr = 2) {
    // The buffer has the size of a framed interior, but at least one cell, so heights or widths of
    // 2 and less still give a buffer.
    int rows = std::max(height - 2, 1), cols = std::max(width - 2, 1);
    return wm().OpenWindow(top, left, height, width, rows, cols, 0, title, titleAttr, frameStyle,
                           frameAttr, 0, 0);
  }
  int OpenDirect(int top, int left, int height, int width) {
    // No buffer size is given and the last argument asks for direct drawing; output then goes to
    // the screen without a refresh.
    return wm().OpenWindow(top, left, height, width, 0, 0, 0, nullptr, 0, 1, 1, 0, 1);
  }
  void Show(int handle) {
    // RefreshWindow works on the current window, so the selection has to come first.
    wm().SelectWindow(handle);
    wm().RefreshWindow();
  }
  WindowManager& wm() { return b.wm(); }
  CellScreen& screen() { return b.screen(); }

  WindowBench b;
};

TEST_F(WindowManagerTest, FiftyWindowsFitAndFreedSlotsAreReusedLowestFirst) {
  // The handle is the slot number, so the handles count up from 0.
  for (int i = 0; i < kWindowSlots; ++i) ASSERT_EQ(OpenDirect(0, 0, 3, 10), i);
  EXPECT_EQ(OpenDirect(0, 0, 3, 10), -1);
  // Slot 7 is freed before slot 3, which shows that reuse goes by the lowest number and not by the
  // order of closing.
  wm().CloseWindow(7);
  wm().CloseWindow(3);
  EXPECT_EQ(wm().WindowAt(3), nullptr);
  EXPECT_EQ(OpenDirect(0, 0, 3, 10), 3);
  EXPECT_EQ(OpenDirect(0, 0, 3, 10), 7);
  EXPECT_EQ(OpenDirect(0, 0, 3, 10), -1);
}

TEST_F(WindowManagerTest, InteriorLeavesRoomForFrameAndTitle) {
  struct Case {
    const char* title;
    int frameStyle;
    // A frame takes a row or column on each side; a title takes its own row and a separator. For
    // the window at row 2, column 4 with both, the interior starts at 2 + 3 = 5 and keeps 5 - 4 =
    // 1 row.
    int innerTop, innerLeft, innerHeight, innerWidth;
  } cases[] = {
      {"T", 1, 5, 5, 1, 18},
      {nullptr, 2, 3, 5, 3, 18},
      {"T", 0, 4, 4, 3, 20},
      {nullptr, 0, 2, 4, 5, 20},
  };
  for (const Case& c : cases) {
    int h = Open(2, 4, 5, 20, c.title, c.frameStyle);
    ASSERT_GE(h, 0);
    const Window* w = wm().WindowAt(h);
    EXPECT_EQ(w->innerTop, c.innerTop) << c.frameStyle;
    EXPECT_EQ(w->innerLeft, c.innerLeft) << c.frameStyle;
    EXPECT_EQ(w->innerHeight, c.innerHeight) << c.frameStyle;
    EXPECT_EQ(w->innerWidth, c.innerWidth) << c.frameStyle;
    wm().CloseWindow(h);
  }
}

TEST_F(WindowManagerTest, OpeningDrawsNothingAndLeavesTheCurrentWindow) {
  int first = OpenDirect(0, 0, 3, 10);
  wm().SelectWindow(first);
  std::string before = screen().Row(3);
  int second = Open(3, 0, 5, 20, "Title", 1);
  EXPECT_EQ(wm().CurrentWindow(), first);
  EXPECT_EQ(screen().Row(3), before);
  // The frame is owed to the screen: the flag stays set until the first refresh draws it.
  EXPECT_EQ(wm().WindowAt(second)->framePending, 1);
}

TEST_F(WindowManagerTest, RefreshDrawsFrameTitleSeparatorAndBuffer) {
  int h = Open(1, 2, 5, 12, "Hi", 1);
  wm().SelectWindow(h);
  // Goes into the buffer alone; the refresh below brings it to the screen together with the frame.
  wm().WinPutText(0, 0, "abc", 3);
  wm().RefreshWindow();
  EXPECT_EQ(screen().Text(1, 1, 14), ".┌──────────┐.");
  // The title is centred in the ten interior columns: (10 - 2) / 2 = 4 blanks come before "Hi".
  EXPECT_EQ(screen().Text(2, 1, 14), ".│    Hi    │.");
  EXPECT_EQ(screen().Text(3, 1, 14), ".├──────────┤.");
  EXPECT_EQ(screen().Text(4, 1, 14), ".│abc       │.");
  EXPECT_EQ(screen().Text(5, 1, 14), ".└──────────┘.");
  // Frame and separator in index 1, title row in index 2, blank buffer in 0.
  EXPECT_EQ(screen().AttrRow(1).substr(4, 24), Hex(0x11, 12));
  EXPECT_EQ(screen().AttrRow(2).substr(4, 24), Hex(0x11, 1) + Hex(0x12, 10) + Hex(0x11, 1));
  EXPECT_EQ(screen().AttrRow(3).substr(4, 24), Hex(0x11, 12));
  EXPECT_EQ(screen().AttrRow(4).substr(4, 24), Hex(0x11, 1) + Hex(0x10, 10) + Hex(0x11, 1));
  EXPECT_EQ(wm().WindowAt(h)->framePending, 0);
}

TEST_F(WindowManagerTest, OtherFrameStylesUseSetB) {
  // Style 2 selects the double-line characters, including the junctions where the separator meets
  // the sides.
  int h = Open(0, 0, 5, 6, "X", 2);
  Show(h);
  EXPECT_EQ(screen().Text(0, 0, 6), "╔════╗");
  EXPECT_EQ(screen().Text(1, 0, 6), "║ X  ║");
  EXPECT_EQ(screen().Text(2, 0, 6), "╠════╣");
  EXPECT_EQ(screen().Text(4, 0, 6), "╚════╝");
}

TEST_F(WindowManagerTest, TitlesAreCutToTheInteriorAndCentred) {
  // An odd remainder goes to the right: seven letters in ten columns leave three blanks, one
  // before and two after.
  struct Case {
    const char* title;
    const char* row;
  } cases[] = {
      {"ABCDEFGHIJKLMN", "│ABCDEFGHIJ│"},  // longer than the interior: cut
      {"ABCDEFG", "│ ABCDEFG  │"},         // three short: one column in
      {"", "│          │"},
  };
  for (const Case& c : cases) {
    int h = Open(0, 0, 5, 12, c.title, 1);
    Show(h);
    EXPECT_EQ(screen().Text(1, 0, 12), c.row) << c.title;
    wm().CloseWindow(h);
  }
}

TEST_F(WindowManagerTest, UnframedTitleHasAFullWidthSeparatorBelowIt) {
  int h = Open(2, 3, 4, 6, "T", 0, 3, 4);
  Show(h);
  EXPECT_EQ(screen().Text(2, 2, 8), ".  T   .");
  // With no sides to join, the separator is a plain line over the full width. It takes the frame's
  // attribute, 3, although there is no frame.
  EXPECT_EQ(screen().Text(3, 2, 8), ".──────.");
  EXPECT_EQ(screen().AttrRow(2).substr(6, 12), Hex(0x14, 6));
  EXPECT_EQ(screen().AttrRow(3).substr(6, 12), Hex(0x13, 6));
}

TEST_F(WindowManagerTest, RefreshScrollsTheViewToTheCursor) {
  // Interior 10 rows, buffer 30 rows each holding its own number.
  int h = wm().OpenWindow(0, 0, 12, 10, 30, 8, 0, nullptr, 0, 1, 1, 0, 0);
  wm().SelectWindow(h);
  for (int r = 0; r < 30; ++r) {
    std::string n = std::to_string(r);
    wm().WinPutText(r, 0, n.c_str(), static_cast<int>(n.size()));
  }
  struct Step {
    int cursorRow;
    const char* firstShown;
    const char* lastShown;
  } steps[] = {{25, "16", "25"}, {20, "16", "25"}, {3, "3 ", "12"}};
  // The view moves no further than the cursor needs. Row 25 becomes the last of ten, so 16 is the
  // first; row 20 is already in view and nothing moves; row 3 lies above and becomes the first.
  for (const Step& s : steps) {
    wm().SetWindowCursor(s.cursorRow, 0);
    wm().RefreshWindow();
    EXPECT_EQ(screen().Text(1, 1, 2), s.firstShown) << s.cursorRow;
    EXPECT_EQ(screen().Text(10, 1, 2), s.lastShown) << s.cursorRow;
  }
}

TEST_F(WindowManagerTest, SelectingNoWindowHidesTheCursorAndStopsDrawing) {
  int h = wm().OpenWindow(0, 0, 5, 20, 0, 0, 0, nullptr, 0, 1, 1, 1, 1);
  Show(h);
  EXPECT_TRUE(screen().cursorVisible());
  wm().SelectWindow(-1);
  EXPECT_FALSE(screen().cursorVisible());
  EXPECT_EQ(wm().CurrentWindow(), -1);
  std::string before = screen().Row(1);
  wm().WinPutText(0, 0, "xyz", 3);
  EXPECT_EQ(screen().Row(1), before);
  int row = 9, col = 9;
  // With no current window the call returns 0 and leaves the caller's variables as they were.
  EXPECT_EQ(wm().GetWindowCursor(&row, &col), 0);
  EXPECT_EQ(row, 9);
}

TEST_F(WindowManagerTest, SelectingAnEmptySlotLeavesNoWindowCurrent) {
  int h = OpenDirect(0, 0, 3, 10);
  wm().SelectWindow(h);
  wm().SelectWindow(h + 1);
  EXPECT_EQ(wm().CurrentWindow(), -1);
  // kWindowSlots is one past the last slot, so an index out of range is treated like an empty
  // slot.
  wm().SelectWindow(kWindowSlots);
  EXPECT_EQ(wm().CurrentWindow(), -1);
}

TEST_F(WindowManagerTest, CursorOfABufferedWindowFollowsTheView) {
  int h = wm().OpenWindow(4, 10, 5, 12, 20, 10, 0, nullptr, 0, 1, 1, 1, 0);
  wm().SelectWindow(h);
  // The window asks for a cursor, but showing it waits until the window itself has been drawn.
  EXPECT_FALSE(screen().cursorVisible());  // frame not drawn yet
  wm().SetWindowCursor(7, 2);
  wm().RefreshWindow();
  // Interior from row 5, column 11; cursor row 7 with view row 5.
  EXPECT_TRUE(screen().cursorVisible());
  EXPECT_EQ(screen().cursorRow(), 7);  // view moved to row 5: third interior row
  EXPECT_EQ(screen().cursorCol(), 11 + 2);
  wm().SelectWindow(-1);
  wm().SelectWindow(h);
  EXPECT_TRUE(screen().cursorVisible());
  EXPECT_EQ(screen().cursorRow(), 7);
  int row = 0, col = 0;
  // The position comes back in buffer coordinates: column 2, not screen column 13. The equal row
  // numbers are chance, since the view starts at buffer row 5 and the interior at screen row 5.
  EXPECT_EQ(wm().GetWindowCursor(&row, &col), 1);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(col, 2);
}

TEST_F(WindowManagerTest, DirectWindowDrawsAtOnceInsideItsInterior) {
  int h = OpenDirect(3, 5, 4, 10);
  wm().SelectWindow(h);
  // The interior starts at row 4, column 6, so window cell (1, 2) is screen cell (5, 8). No
  // refresh is made, so the frame columns 5 and 14 keep their background.
  wm().WinFill(0, 0, 2, 8, ' ', 0);
  wm().WinPutTextAttr(1, 2, "ok", 2, 2);
  EXPECT_EQ(screen().Text(5, 5, 10), ".  ok    .");
  EXPECT_EQ(screen().AttrRow(5).substr(16, 4), Hex(0x12, 2));
  // Changes the attribute of the cell and leaves its character.
  wm().WinFillAttr(0, 0, 1, 1, 3);
  EXPECT_EQ(screen().AttrAt(4, 6), 0x13);
  wm().SetWindowCursor(1, 3);
  EXPECT_EQ(screen().cursorRow(), 5);
  EXPECT_EQ(screen().cursorCol(), 9);
  wm().WindowCursorOn();
  EXPECT_TRUE(screen().cursorVisible());
  wm().WindowCursorOff();
  EXPECT_FALSE(screen().cursorVisible());
}

TEST_F(WindowManagerTest, WinScrollMovesBufferLinesBeforeTheyAreShown) {
  int h = wm().OpenWindow(0, 0, 5, 6, 3, 4, 0, nullptr, 0, 1, 1, 0, 0);
  wm().SelectWindow(h);
  const char* lines[] = {"aaaa", "bbbb", "cccc"};
  for (int r = 0; r < 3; ++r) wm().WinPutText(r, 0, lines[r], 4);
  // Moves the three lines up by one within the buffer. The line freed at the bottom is blanked in
  // attribute index 2, while ClearWindow further down blanks in index 0.
  wm().WinScroll(0, 0, 3, 4, 2, 1, SCROLL_UP);
  EXPECT_EQ(screen().Text(1, 1, 4), "....");
  wm().RefreshWindow();
  EXPECT_EQ(screen().Text(1, 1, 4), "bbbb");
  EXPECT_EQ(screen().Text(2, 1, 4), "cccc");
  EXPECT_EQ(screen().Text(3, 1, 4), "    ");
  EXPECT_EQ(screen().AttrAt(3, 1), 0x12);
  wm().ClearWindow();
  wm().RefreshWindow();
  EXPECT_EQ(screen().Text(1, 1, 4), "    ");
  EXPECT_EQ(screen().AttrAt(1, 1), 0x10);
}

TEST_F(WindowManagerTest, SaveUnderPutsTheScreenBackOnClose) {
  // Puts a known text with its own attribute under the window, so that the restore is checked for
  // both characters and colours.
  screen().PutTextAttr(6, 0, reinterpret_cast<const uint8_t*>("underneath"), 0x4E, 10);
  std::string row = screen().Row(6), attrs = screen().AttrRow(6);
  int h = wm().OpenWindow(5, 2, 4, 12, 2, 10, 1, "W", 2, 1, 1, 1, 0);
  Show(h);
  EXPECT_NE(screen().Row(6), row);
  // Closing the current window leaves none current and turns its cursor off; no older window is
  // selected in its place.
  wm().CloseWindow(h);
  EXPECT_EQ(screen().Row(6), row);
  EXPECT_EQ(screen().AttrRow(6), attrs);
  EXPECT_EQ(wm().CurrentWindow(), -1);
  EXPECT_FALSE(screen().cursorVisible());
}

TEST_F(WindowManagerTest, ClosingWithoutSaveUnderLeavesTheScreen) {
  int h = Open(0, 0, 4, 10, nullptr, 1);
  Show(h);
  std::string row = screen().Row(0);
  wm().CloseWindow(h);
  wm().CloseWindow(h);  // already closed: ignored
  EXPECT_EQ(screen().Row(0), row);
}

TEST_F(WindowManagerTest, PlaceWindowCentresInTheUsableRows) {
  wm().SetScreenSize(25, 80);
  wm().SetFirstRow(3);
  // A plain code is the row or column to centre on and 0 means the middle. With bit 7 set, the low
  // seven bits are the first row or column itself: 0x80 | 5 gives 5, while 0x80 | 70 would end at
  // column 89 and is pulled back to 60. The result is kept between the first usable row and the
  // screen's edges.
  struct Case {
    int rowCode, colCode, height, width;
    int top, left;
  } cases[] = {
      {0, 0, 5, 20, 11, 30},
      {129, 0, 5, 20, 3, 30},   // bit 7: row 1, kept below the title line
      {1, 0, 5, 20, 3, 30},     // centred on row 1: first usable row
      {24, 0, 5, 20, 20, 30},   // centred on row 24: moved up to fit
      {10, 10, 5, 20, 7, 0},    // centred on column 10 would start at 0
      {0, 79, 5, 20, 11, 60},   // pushed left to fit
      {0, 0x80 | 70, 5, 20, 11, 60},
      {0, 0x80 | 5, 5, 20, 11, 5},
      {0, 0, 22, 80, 3, 0},
  };
  for (const Case& c : cases) {
    int top = -1, left = -1;
    EXPECT_EQ(wm().PlaceWindow(c.rowCode, c.colCode, c.height, c.width, &top, &left), 0);
    EXPECT_EQ(top, c.top) << c.rowCode << "," << c.colCode;
    EXPECT_EQ(left, c.left) << c.rowCode << "," << c.colCode;
  }
}

TEST_F(WindowManagerTest, PlaceWindowRefusesWhatCannotFit) {
  wm().SetScreenSize(25, 80);
  wm().SetFirstRow(3);
  // Odd starting values show that a refusal leaves both results alone. Below the title 22 rows are
  // usable, so a height of 23 is one too many, just as 81 columns are.
  int top = -7, left = -7;
  EXPECT_EQ(wm().PlaceWindow(0, 0, 5, 81, &top, &left), -1);
  EXPECT_EQ(wm().PlaceWindow(0, 0, 23, 20, &top, &left), -1);
  EXPECT_EQ(top, -7);
  EXPECT_EQ(left, -7);
}

TEST_F(WindowManagerTest, DimmingDrawsIntenseAsNormalAndKeepsTheWindowsColours) {
  int h = Open(0, 0, 5, 10, "D", 1, 1, 5);
  wm().SelectWindow(h);
  EXPECT_EQ(wm().DimCurrentFrame(), h);  // frame not drawn yet: nothing drawn
  EXPECT_EQ(screen().CharAt(0, 0), '.');
  wm().RefreshWindow();
  EXPECT_EQ(screen().AttrAt(0, 0), 0x11);
  EXPECT_EQ(screen().AttrAt(1, 4), 0x15);

  EXPECT_EQ(wm().DimCurrentFrame(), h);
  // The frame's index 1 is drawn as 0 and the title's 5 as 2. The window's own settings keep 1 and
  // 5, which is what allows the normal colours to come back.
  EXPECT_EQ(screen().AttrRow(0).substr(0, 20), Hex(0x10, 10));
  EXPECT_EQ(screen().AttrRow(1).substr(2, 16), Hex(0x12, 8));
  EXPECT_EQ(wm().WindowAt(h)->params.frameAttr, 1);
  EXPECT_EQ(wm().WindowAt(h)->params.titleAttr, 5);

  wm().SelectWindow(-1);
  EXPECT_EQ(wm().DimCurrentFrame(), -1);
  // Unlike SelectWindow on a drawn window, this has to redraw the frame and title as well, in
  // their stored attributes.
  wm().ReselectWindow(h);
  EXPECT_EQ(wm().CurrentWindow(), h);
  EXPECT_EQ(screen().AttrAt(0, 0), 0x11);
  EXPECT_EQ(screen().AttrAt(1, 4), 0x15);
}

TEST_F(WindowManagerTest, DimmingSubstitutesOnlyTheBrightIndices) {
  struct Case {
    int index, drawnAs;
  } cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 0}, {4, 0}, {5, 2}};
  for (const Case& c : cases) {
    int h = Open(0, 0, 3, 8, nullptr, 1, c.index);
    Show(h);
    wm().DimCurrentFrame();
    // In entry 0 the low digit is the index, so the drawn index can be read directly from the
    // cell.
    EXPECT_EQ(screen().AttrAt(0, 0), 0x10 | c.drawnAs) << c.index;
    wm().CloseWindow(h);
  }
}

TEST_F(WindowManagerTest, FrameIsDrawnInTheWindowsOwnPaletteEntry) {
  // Two settings are at work. SetWindowPalette chooses the entry that new windows take;
  // SelectPaletteEntry chooses the one AttrOf and drawing use now. A window keeps the entry it was
  // opened with, even after the first setting has changed.
  wm().SetWindowPalette(2);
  int h = Open(0, 0, 3, 8, nullptr, 1);
  wm().SetWindowPalette(0);
  EXPECT_EQ(wm().AttrOf(1), 0x31);  // opening selects the new window's entry
  wm().SelectWindow(h);
  wm().SelectPaletteEntry(1);
  wm().RefreshWindow();
  EXPECT_EQ(screen().AttrAt(0, 0), 0x31);
  EXPECT_EQ(wm().AttrOf(1), 0x21);  // drawing entry put back afterwards
}

TEST_F(WindowManagerTest, PaletteStackHoldsTwentyAndRefusesMore) {
  for (int i = 0; i < 20; ++i) ASSERT_EQ(wm().PushWindowPalette(i % 3), 0);
  // The twentieth push is i = 19, so the current entry is 19 % 3 = 1. The refused push must leave
  // it so.
  EXPECT_EQ(wm().GetWindowPalette(), 19 % 3);
  EXPECT_EQ(wm().PushWindowPalette(2), -1);
  EXPECT_EQ(wm().GetWindowPalette(), 19 % 3);
  for (int i = 19; i >= 1; --i) {
    // Each pop brings back the entry that was current before the matching push: undoing push i
    // shows (i - 1) % 3.
    ASSERT_EQ(wm().PopWindowPalette(), 0);
    EXPECT_EQ(wm().GetWindowPalette(), (i - 1) % 3);
  }
  // Undoes the first push and returns to entry 0 from before it. The stack is now empty, so one
  // more pop fails and changes nothing.
  EXPECT_EQ(wm().PopWindowPalette(), 0);
  EXPECT_EQ(wm().GetWindowPalette(), 0);
  EXPECT_EQ(wm().PopWindowPalette(), -1);
  EXPECT_EQ(wm().GetWindowPalette(), 0);
}

TEST_F(WindowManagerTest, PaletteIndicesPastTheTableFallBackToEntryZero) {
  EXPECT_EQ(wm().PushWindowPalette(2), 0);
  EXPECT_EQ(wm().GetWindowPalette(), 2);
  // The bench has three entries, 0 to 2. A bad index is not an error: the push succeeds with entry
  // 0 in its place and still takes a place on the stack.
  EXPECT_EQ(wm().PushWindowPalette(3), 0);  // equal to the entry count
  EXPECT_EQ(wm().GetWindowPalette(), 0);
  wm().SelectPaletteEntry(2);
  EXPECT_EQ(wm().AttrOf(0), 0x30);
  wm().SelectPaletteEntry(3);
  EXPECT_EQ(wm().AttrOf(0), 0x10);
  wm().SelectPaletteEntry(-1);
  EXPECT_EQ(wm().AttrOf(0), 0x10);
}

TEST_F(WindowManagerTest, AttributeIndexIsKeptInsideTheEntry) {
  wm().SelectPaletteEntry(1);
  // An entry has indices 0 to 5. Larger ones are taken as 5 and negative ones as 0, so a wrong
  // index still gives a colour of the same entry.
  EXPECT_EQ(wm().AttrOf(9), wm().AttrOf(5));
  EXPECT_EQ(wm().AttrOf(-3), wm().AttrOf(0));
}

TEST_F(WindowManagerTest, ATableWithMoreCountThanEntriesIsReadOnlyAsFarAsItGoes) {
  b.table.count = 100;  // a damaged count byte; two entries really held
  b.table.entries.resize(2);
  // 50 is below the claimed count of 100 but past the two entries held, so the index must be
  // checked against the entries themselves.
  wm().SelectPaletteEntry(50);
  EXPECT_EQ(wm().AttrOf(0), 0x10);
  wm().SetWindowPalette(50);
  EXPECT_EQ(wm().GetWindowPalette(), 0);
  // With no entry at all (or no table) windows still draw, in fixed colours.
  for (PaletteTable* t : {&b.table, static_cast<PaletteTable*>(nullptr)}) {
    b.table.entries.clear();
    wm().SetActiveTable(t);
    wm().SelectPaletteEntry(1);
    int h = Open(0, 0, 3, 8, nullptr, 1);
    Show(h);
    EXPECT_EQ(screen().CharAt(0, 0), 0xDA);
    // The exact fixed colour is left open; the frame must simply agree with what AttrOf reports.
    EXPECT_EQ(screen().AttrAt(0, 0), wm().AttrOf(1));
    wm().CloseWindow(h);
  }
}

TEST_F(WindowManagerTest, PointInWindowCountsOnlyMouseEventsInsideTheInterior) {
  int h = Open(5, 10, 5, 20, "T", 1);  // interior rows 8..8, columns 11..28
  wm().SelectWindow(h);
  // x is a column and y a row. The cases step one cell over each edge of the single interior row;
  // the last has a good position but the wrong kind of event.
  struct Case {
    int kind, x, y, inside;
  } cases[] = {
      {EV_MOUSE, 11, 8, 1}, {EV_MOUSE, 28, 8, 1}, {EV_MOUSE, 29, 8, 0},
      {EV_MOUSE, 10, 8, 0}, {EV_MOUSE, 11, 7, 0}, {EV_MOUSE, 11, 9, 0},
      {EV_CHAR, 11, 8, 0},
  };
  for (const Case& c : cases) {
    Event e;
    e.kind = static_cast<int16_t>(c.kind);
    e.x = static_cast<uint16_t>(c.x);
    e.y = static_cast<uint16_t>(c.y);
    EXPECT_EQ(wm().PointInWindow(e), c.inside) << c.x << "," << c.y;
  }
  wm().SelectWindow(-1);
  Event e;
  e.kind = EV_MOUSE;
  e.x = 11;
  e.y = 8;
  EXPECT_EQ(wm().PointInWindow(e), 0);
}

TEST_F(WindowManagerTest, SetFrameStyleRedrawsAtTheNextRefresh) {
  int h = Open(0, 0, 3, 8, nullptr, 1);
  Show(h);
  EXPECT_EQ(screen().CharAt(0, 0), 0xDA);
  wm().SetFrameStyle(2);
  // Changing the style draws nothing by itself, it only marks the frame as due again.
  EXPECT_EQ(wm().WindowAt(h)->framePending, 1);
  wm().RefreshWindow();
  EXPECT_EQ(screen().CharAt(0, 0), 0xC9);
}

TEST_F(WindowManagerTest, WindowsWiderThanTheFrameLineAreRefused) {
  // 80 columns is the widest allowed. The code -2 sets this apart from the -1 for full slots, and
  // the last window getting handle 0 shows that the refused ones used up no slot.
  EXPECT_EQ(wm().OpenWindow(0, 0, 3, 81, 1, 79, 0, nullptr, 0, 1, 1, 0, 0), -2);
  EXPECT_EQ(wm().OpenWindow(0, 0, 3, 300, 1, 10, 0, nullptr, 0, 1, 1, 0, 0), -2);
  EXPECT_EQ(wm().OpenWindow(0, 0, 3, 80, 1, 78, 0, nullptr, 0, 1, 1, 0, 0), 0);
}

TEST_F(WindowManagerTest, TinyAndOffScreenWindowsStayOnTheScreen) {
  // A frame and title with no room for them, and a window hanging past the
  // screen's corner: drawing is cut, nothing outside is touched.
  int tiny = wm().OpenWindow(0, 0, 1, 1, 0, 0, 1, "Title", 2, 1, 1, 1, 0);
  ASSERT_GE(tiny, 0);
  // 1 less the frame and title rows would be negative, so the interior is held at 0.
  EXPECT_EQ(wm().WindowAt(tiny)->innerHeight, 0);
  EXPECT_EQ(wm().WindowAt(tiny)->innerWidth, 0);
  Show(tiny);
  int edge = wm().OpenWindow(22, 70, 10, 20, 8, 18, 1, "Edge", 2, 1, 1, 1, 0);
  Show(edge);
  EXPECT_EQ(screen().CharAt(22, 70), 0xDA);
  // The window would reach column 89 and row 31, so the right corner lies off the screen and
  // column 79 shows plain line. Row 24 is the separator, after the frame row 22 and the title row
  // 23, so its left end is a junction.
  EXPECT_EQ(screen().CharAt(22, 79), 0xC4);
  EXPECT_EQ(screen().CharAt(24, 70), 0xC3);
  // Closed in the reverse order of opening, so each save-under puts back the screen its window
  // found.
  wm().CloseWindow(edge);
  wm().CloseWindow(tiny);
  EXPECT_EQ(screen().Row(24), std::string(80, '.'));
  EXPECT_EQ(screen().Row(0), std::string(80, '.'));
}

TEST_F(WindowManagerTest, ResetWindowsEmptiesEverySlot) {
  int h = OpenDirect(0, 0, 3, 10);
  wm().SelectWindow(h);
  wm().ResetWindows();
  EXPECT_EQ(wm().CurrentWindow(), -1);
  EXPECT_EQ(wm().WindowAt(h), nullptr);
  // Numbering starts again from slot 0, and the character sets for both frame styles are there
  // after the reset.
  EXPECT_EQ(OpenDirect(0, 0, 3, 10), 0);
  EXPECT_EQ(wm().FrameChars(1)[2], 0xDA);
  EXPECT_EQ(wm().FrameChars(2)[6], 0xB9);
}

}  // namespace
}  // namespace keb

namespace keb {
namespace {

class PaletteStackReportTest : public ::testing::Test {
 protected:
  void SetUp() override { t.Start(); }
  // Scripts the key that answers a report; the screen is logged while the
  // report waits for it.
  void Answer() {
    // Call this before the action that reports: the report does not return until it has read a
    // key, so the snapshot and the Esc must already be queued.
    t.input.Stage([this] { seen.Take(); });
    t.input.Key(keys::Esc);
  }
  TestLibrary t;
  // Declared after the library because it is attached to that library's screen.
  test::ScreenLog seen{t.screen};
};

TEST_F(PaletteStackReportTest, OverflowShowsItsMessageAndChangesNothing) {
  WindowManager& wm = t.lib().windows;
  // Fills all twenty places, so the next push is the one that fails. Entry 1 is pushed here and 0
  // afterwards, which makes a wrongly accepted push visible.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(wm.PushWindowPalette(1), 0);
  const std::string text = FixedPart(t.lib().GetMessage(Msg(32966)));
  ASSERT_FALSE(text.empty());
  Answer();
  EXPECT_EQ(wm.PushWindowPalette(0), -1);
  EXPECT_TRUE(t.input.Done());  // the report waited for its key
  EXPECT_TRUE(seen.Seen(text));
  EXPECT_EQ(wm.GetWindowPalette(), 1);
}

TEST_F(PaletteStackReportTest, UnderflowShowsItsMessage) {
  const std::string text = FixedPart(t.lib().GetMessage(Msg(32967)));
  ASSERT_FALSE(text.empty());
  Answer();
  // Nothing has been pushed since startup, so the first pop already finds the stack empty.
  EXPECT_EQ(t.lib().windows.PopWindowPalette(), -1);
  EXPECT_TRUE(t.input.Done());
  EXPECT_TRUE(seen.Seen(text));
}

}  // namespace
}  // namespace keb
