/*
 * These tests check the in-memory text screen, a grid of character and attribute cells, together
 * with the drawing calls that work on caller-owned buffers of the same cell layout. Most draw
 * something and read it back through Row and AttrRow, or through GuardedBuffer for off-screen
 * buffers. The theme running through them is clipping: parts outside the grid or the buffer are
 * dropped while the rest stays in its place. The last test repeats this with random extreme
 * coordinates and looks for writes beyond the buffers.
 */
#include "platform/cell_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace keb {
namespace {

// The result carries no length, so callers pass the character count separately.
const uint8_t* U(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

// A buffer with guard bytes after the part handed to the screen, so a write
// past the end shows up as a changed guard.
struct GuardedBuffer {
  // Each cell takes two bytes, and the guard follows directly after the last one. The fill value
  // goes into characters and attributes alike, so a buffer filled with ' ' starts with attribute
  // 0x20.
  GuardedBuffer(int r, int c, uint8_t fill = 0)
      : rows(r), cols(c), bytes(2 * r * c + kGuard, kGuardByte) {
    std::fill(bytes.begin(), bytes.begin() + 2 * r * c, fill);
  }
  // The returned value points into bytes and gives only rows and cols, so the guard stays unknown
  // to the code under test. It is valid only as long as this object lives.
  CellBuffer cells() { return CellBuffer{bytes.data(), rows, cols}; }
  bool GuardIntact() const {
    for (std::size_t i = bytes.size() - kGuard; i < bytes.size(); ++i)
      if (bytes[i] != kGuardByte) return false;
    return true;
  }
  // Cells lie row by row, character first: in a buffer 4 columns wide, cell (1, 3) has its
  // character at byte 14 and its attribute at byte 15.
  uint8_t Ch(int r, int c) const { return bytes[2 * (r * cols + c)]; }
  uint8_t Attr(int r, int c) const { return bytes[2 * (r * cols + c) + 1]; }
  // This returns the raw bytes, unlike CellScreen::Row, which converts PC glyphs to UTF-8.
  std::string RowText(int r) const {
    std::string s;
    for (int c = 0; c < cols; ++c) s += static_cast<char>(Ch(r, c));
    return s;
  }
  static constexpr std::size_t kGuard = 64;
  // A stray write is noticed only if it stores another value, so tests must not draw with 0xA5.
  static constexpr uint8_t kGuardByte = 0xA5;
  int rows, cols;
  std::vector<uint8_t> bytes;
};

// Each row gets its own letter, so scrolling is visible in Row().
void FillRowsWithLetters(CellScreen& s) {
  // The fill also resets the attributes to 0x07, so a test can call this again to start afresh on
  // the same screen.
  for (int r = 0; r < s.rows(); ++r) s.FillRect(Rect{r, 0, 1, s.cols()}, 'a' + r, 0x07);
}

TEST(CellScreenTest, NewScreenIsBlankGreyOnBlack) {
  CellScreen s(3, 5);
  EXPECT_EQ(s.Row(0), "     ");
  // AttrRow gives two hex digits per cell, so five cells make ten characters.
  EXPECT_EQ(s.AttrRow(2), "0707070707");
}

TEST(CellScreenTest, PutTextKeepsAttributesPutTextAttrSetsThem) {
  CellScreen s(2, 6);
  s.FillAttr(Rect{0, 0, 2, 6}, 0x1E);
  s.PutText(0, 1, U("abc"), 3);
  s.PutTextAttr(1, 2, U("xy"), 0x4F, 2);
  EXPECT_EQ(s.Row(0), " abc  ");
  EXPECT_EQ(s.AttrRow(0), "1E1E1E1E1E1E");
  EXPECT_EQ(s.Row(1), "  xy  ");
  EXPECT_EQ(s.AttrRow(1), "1E1E4F4F1E1E");
}

TEST(CellScreenTest, TextIsClippedToTheGridWithoutWrapping) {
  struct Case {
    int row, col;
    const char* text;
    const char* row0;
    const char* row1;
  } cases[] = {
      {0, 3, "abcdef", "   abc", "      "},  // cut at the row's end
      {0, -2, "abcd", "cd    ", "      "},   // cut before column 0
      {-1, 0, "abcd", "      ", "      "},   // above the grid
      {2, 0, "abcd", "      ", "      "},    // below the grid
      {1, 6, "abcd", "      ", "      "},    // right of the grid
      {1, 0, "ab", "      ", "ab    "},
  };
  for (const Case& c : cases) {
    CellScreen s(2, 6);
    // The attribute 0x70 is passed but only the characters are compared; the length comes from the
    // literal, so the screen has to do the cutting.
    s.PutTextAttr(c.row, c.col, U(c.text), 0x70, static_cast<int>(std::string(c.text).size()));
    EXPECT_EQ(s.Row(0), c.row0) << c.row << "," << c.col;
    EXPECT_EQ(s.Row(1), c.row1) << c.row << "," << c.col;
  }
}

TEST(CellScreenTest, RowShowsPcGlyphsAsUtf8) {
  CellScreen s(1, 4);
  // The last glyph is a control code in ASCII; it must appear as its PC picture and have no
  // control effect.
  const uint8_t glyphs[] = {0xDA, 0xC4, 0xBF, 0x01};
  s.PutText(0, 0, glyphs, 4);
  EXPECT_EQ(s.Row(0), "┌─┐☺");
  EXPECT_EQ(s.Text(0, 1, 2), "─┐");
}

TEST(CellScreenTest, FillsAreClippedToTheGrid) {
  CellScreen s(3, 4);
  // A rectangle is row, column, height, width. This one covers rows -1 to 1 and columns 2 to 11,
  // of which rows 0 and 1 and columns 2 and 3 remain; clipping must shorten the size and not shift
  // the whole block to row 0.
  s.FillRect(Rect{-1, 2, 3, 10}, '#', 0x1F);
  s.FillAttr(Rect{2, -5, 9, 6}, 0x30);
  EXPECT_EQ(s.Row(0), "  ##");
  EXPECT_EQ(s.Row(1), "  ##");
  EXPECT_EQ(s.Row(2), "    ");
  EXPECT_EQ(s.AttrRow(0), "07071F1F");
  EXPECT_EQ(s.AttrRow(2), "30070707");
}

TEST(CellScreenTest, ScrollUpAndDownBlankTheVacatedLines) {
  CellScreen s(4, 3);
  FillRowsWithLetters(s);
  // Only columns 0 and 1 scroll, so column 2 keeps its old letters and the blank line with
  // attribute 0x1F is two cells wide.
  s.ScrollRect(Rect{0, 0, 4, 2}, 0x1F, 1, SCROLL_UP);
  EXPECT_EQ(s.Row(0), "bba");
  EXPECT_EQ(s.Row(2), "ddc");
  EXPECT_EQ(s.Row(3), "  d");
  EXPECT_EQ(s.AttrRow(3), "1F1F07");

  FillRowsWithLetters(s);
  // Rows 1 to 3 move down by two: row 3 receives the 'b' cells of row 1, and rows 1 and 2 become
  // blank.
  s.ScrollRect(Rect{1, 1, 3, 2}, 0x20, 2, SCROLL_DOWN);
  EXPECT_EQ(s.Row(0), "aaa");
  EXPECT_EQ(s.Row(1), "b  ");
  EXPECT_EQ(s.Row(2), "c  ");
  EXPECT_EQ(s.Row(3), "dbb");
}

TEST(CellScreenTest, ScrollByZeroOrTheWholeHeightClearsTheRectangle) {
  // Zero lines means clear, as in the PC BIOS scroll call, and not "do nothing". A count equal to
  // or above the height of 3 leaves nothing to move, with the same result.
  for (int lines : {0, 3, 9}) {
    CellScreen s(4, 3);
    FillRowsWithLetters(s);
    s.ScrollRect(Rect{1, 0, 3, 3}, 0x40, lines, SCROLL_UP);
    EXPECT_EQ(s.Row(0), "aaa") << lines;
    for (int r = 1; r < 4; ++r) {
      EXPECT_EQ(s.Row(r), "   ") << lines;
      EXPECT_EQ(s.AttrRow(r), "404040") << lines;
    }
  }
}

TEST(CellScreenTest, ScrollOfARectanglePartlyOffTheGridStaysOnIt) {
  CellScreen s(3, 3);
  FillRowsWithLetters(s);
  // The rectangle is cut to the 3 by 3 grid before scrolling, so the blank line lands on the last
  // visible row and not on row 17 of the full rectangle.
  s.ScrollRect(Rect{-2, -1, 20, 20}, 0x07, 1, SCROLL_UP);
  EXPECT_EQ(s.Row(0), "bbb");
  EXPECT_EQ(s.Row(1), "ccc");
  EXPECT_EQ(s.Row(2), "   ");
}

TEST(CellScreenTest, SaveAndRestoreGiveTheCellsBack) {
  CellScreen s(3, 5);
  s.PutTextAttr(1, 1, U("xyz"), 0x4E, 3);
  // Two bytes per cell for 2 rows of 3 columns. The saved order is row by row with the character
  // before its attribute.
  std::vector<uint8_t> saved(2 * 2 * 3);
  s.SaveRect(Rect{1, 1, 2, 3}, saved.data(), saved.size());
  EXPECT_EQ(saved[0], 'x');
  EXPECT_EQ(saved[1], 0x4E);
  s.FillRect(Rect{0, 0, 3, 5}, '.', 0x07);
  s.RestoreRect(Rect{1, 1, 2, 3}, saved.data(), saved.size());
  EXPECT_EQ(s.Row(1), ".xyz.");
  EXPECT_EQ(s.AttrRow(1), "074E4E4E07");
  // The blanks of the second saved row come back too, replacing the dots in columns 1 to 3.
  EXPECT_EQ(s.Row(2), ".   .");
}

TEST(CellScreenTest, SaveAndRestoreNeverPassTheBufferSize) {
  CellScreen s(5, 5);
  s.FillRect(Rect{0, 0, 5, 5}, 'q', 0x07);
  GuardedBuffer small(1, 2);  // room for two cells, rectangle wants 25
  // The size is in bytes: 4 allows two cells, so the copy must stop there although the rectangle
  // goes on.
  s.SaveRect(Rect{0, 0, 5, 5}, small.bytes.data(), 4);
  EXPECT_TRUE(small.GuardIntact());
  EXPECT_EQ(small.Ch(0, 1), 'q');

  s.FillRect(Rect{0, 0, 5, 5}, ' ', 0x07);
  s.RestoreRect(Rect{0, 0, 5, 5}, small.bytes.data(), 4);
  // The limit holds for reading as well; only the two saved cells return, and the guard bytes
  // behind them never reach the screen.
  EXPECT_EQ(s.Row(0), "qq   ");
  EXPECT_EQ(s.Row(1), "     ");
}

TEST(CellScreenTest, SaveOffTheGridKeepsBufferOrderAndSkipsMissingCells) {
  CellScreen s(2, 3);
  s.PutText(0, 0, U("abc"), 3);
  std::vector<uint8_t> saved(2 * 2 * 2, 0);
  // The rectangle covers rows -1 and 0 and columns 2 and 3. A cell's place in the buffer depends
  // on its place in the rectangle, so (0, 2) goes to byte 2 * (1 * 2 + 0) = 4, and missing cells
  // leave their bytes untouched.
  s.SaveRect(Rect{-1, 2, 2, 2}, saved.data(), saved.size());
  // Only cell (0, 2) exists; it lands at buffer row 1, column 0.
  EXPECT_EQ(saved[4], 'c');
  EXPECT_EQ(saved[0], 0);
  EXPECT_EQ(saved[6], 0);
}

// The buffer holds whole cells only; it may end inside a row of the
// rectangle, and the rectangle may begin left of the grid.
TEST(CellScreenTest, SaveAndRestoreStopAtTheLastWholeCellOfTheBuffer) {
  CellScreen s(3, 4);
  s.PutText(0, 0, U("abcd"), 4);
  s.PutText(1, 0, U("efgh"), 4);
  std::vector<uint8_t> saved(9, 0xEE);  // four cells and one byte
  // The columns are -1, 0 and 1, so each buffer row starts with a cell off the grid. The expected
  // literal is split into pieces because a hex escape would otherwise swallow a following 'a' or
  // 'b'.
  s.SaveRect(Rect{0, -1, 3, 3}, saved.data(), saved.size());
  // Cells 1 and 2 are (0, 0) and (0, 1); cell 3 is off the grid, and the
  // buffer ends before (1, 0).
  EXPECT_EQ(std::string(saved.begin(), saved.end()),
            std::string("\xEE\xEE" "a\x07" "b\x07" "\xEE\xEE" "\xEE"));

  s.FillRect(Rect{0, 0, 3, 4}, ' ', 0x07);
  // Byte 5 is the attribute of buffer cell 2, which belongs to (0, 1); changing it proves that the
  // restore takes attributes from the buffer.
  saved[5] = 0x1E;
  s.RestoreRect(Rect{0, -1, 3, 3}, saved.data(), saved.size());
  EXPECT_EQ(s.Row(0), "ab  ");
  EXPECT_EQ(s.AttrRow(0), "07" "1E" "07" "07");
  EXPECT_EQ(s.Row(1), "    ");
}

TEST(CellScreenTest, BufferOperationsClipToTheBuffer) {
  CellScreen s(2, 2);
  GuardedBuffer b(2, 4, ' ');
  // Only "he" fits in columns 2 and 3. The next call names a row below the buffer and must draw
  // nothing, and the fill after it reaches only cell (0, 0).
  s.BufPutTextAttr(b.cells(), 1, 2, U("hello"), 0x1E, 5);
  s.BufPutText(b.cells(), 5, 0, U("x"), 1);
  s.BufFillRect(b.cells(), Rect{0, -1, 1, 2}, '#', 0x30);
  s.BufFillAttr(b.cells(), Rect{1, 3, 9, 9}, 0x70);
  EXPECT_EQ(b.RowText(0), "#   ");
  EXPECT_EQ(b.RowText(1), "  he");
  EXPECT_EQ(b.Attr(1, 3), 0x70);
  // The oversized rectangle is cut to the 2 by 4 buffer. Row 0 moves to row 1 with its attributes,
  // so the '#' arrives with 0x30, and the new top row gets 0x07.
  s.BufScrollRect(b.cells(), Rect{0, 0, 50, 50}, 0x07, 1, SCROLL_DOWN);
  EXPECT_TRUE(b.GuardIntact());
  EXPECT_EQ(b.RowText(0), "    ");
  EXPECT_EQ(b.RowText(1), "#   ");
  EXPECT_EQ(b.Attr(1, 0), 0x30);
  EXPECT_EQ(b.Attr(0, 0), 0x07);
}

TEST(CellScreenTest, BufferTextKeepsOrSetsAttributes) {
  // The screen's own size plays no part here; the buffer calls take their limits from the
  // CellBuffer.
  CellScreen s;
  GuardedBuffer b(1, 4, 0);
  s.BufFillRect(b.cells(), Rect{0, 0, 1, 4}, '.', 0x17);
  s.BufPutText(b.cells(), 0, 0, U("ab"), 2);
  s.BufPutTextAttr(b.cells(), 0, 2, U("cd"), 0x71, 2);
  EXPECT_EQ(b.RowText(0), "abcd");
  EXPECT_EQ(b.Attr(0, 1), 0x17);
  EXPECT_EQ(b.Attr(0, 2), 0x71);
}

TEST(CellScreenTest, ShowBufferCopiesFromTheViewOriginClippedToBoth) {
  CellScreen s(3, 6);
  s.FillRect(Rect{0, 0, 3, 6}, '.', 0x07);
  GuardedBuffer b(3, 3, 0);
  const char* lines[] = {"abc", "def", "ghi"};
  for (int r = 0; r < 3; ++r) s.BufPutTextAttr(b.cells(), r, 0, U(lines[r]), 0x1F, 3);

  // The last two arguments name the buffer cell shown at the rectangle's top left corner. Starting
  // at (1, 1), the 2 by 2 view shows "ef" and "hi".
  s.ShowBuffer(b.cells(), Rect{0, 1, 2, 2}, 1, 1);
  EXPECT_EQ(s.Row(0), ".ef...");
  EXPECT_EQ(s.Row(1), ".hi...");
  EXPECT_EQ(s.AttrRow(0), "071F1F070707");

  // A rectangle past the screen's edge is cut.
  s.ShowBuffer(b.cells(), Rect{1, 4, 5, 5}, 1, 1);
  EXPECT_EQ(s.Row(1), ".hi.ef");
  EXPECT_EQ(s.Row(2), "....hi");
  // Screen cells whose source lies outside the buffer keep what they show.
  s.ShowBuffer(b.cells(), Rect{0, 0, 3, 3}, -2, 0);
  EXPECT_EQ(s.Row(0), ".ef...");
  EXPECT_EQ(s.Row(2), "abc.hi");
  // Screen row 0 takes "hi" from buffer row 2, columns 1 and 2; the other two columns have no
  // source, so the old 'f' and '.' remain. Row 1 would need buffer row 3 and is left alone.
  s.ShowBuffer(b.cells(), Rect{0, 0, 2, 4}, 2, 1);
  EXPECT_EQ(s.Row(0), "hif...");
  EXPECT_EQ(s.Row(1), ".hi.ef");
  EXPECT_TRUE(b.GuardIntact());
}

TEST(CellScreenTest, NullOrEmptyBuffersAreIgnored) {
  CellScreen s(2, 2);
  s.BufPutText(CellBuffer{}, 0, 0, U("ab"), 2);
  // The size says 5 by 5 but the pointer is null, so checking the dimensions alone is not enough.
  s.ShowBuffer(CellBuffer{nullptr, 5, 5}, Rect{0, 0, 2, 2}, 0, 0);
  s.SaveRect(Rect{0, 0, 2, 2}, nullptr, 8);
  EXPECT_EQ(s.Row(0), "  ");
}

TEST(CellScreenTest, CursorMovesKeepItsVisibility) {
  CellScreen s(25, 80);
  s.ShowCursor();
  s.SetCursorPosition(5, 7);
  EXPECT_TRUE(s.cursorVisible());
  EXPECT_EQ(s.cursorRow(), 5);
  EXPECT_EQ(s.cursorCol(), 7);
  s.HideCursor();
  // Moving a hidden cursor stores the new position without showing it.
  s.SetCursorPosition(2, 3);
  EXPECT_FALSE(s.cursorVisible());
  int row = -1, col = -1, shape = -1;
  s.GetCursorPosition(&row, &col, &shape);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 3);
}

TEST(CellScreenTest, VideoInitMakesTheChosenTableActiveAndReportsTheOverride) {
  CellScreen s;
  PaletteTable first, second;
  PaletteTable* active = nullptr;
  s.animationOverride = 9;
  // The return value is animationOverride as it stands, and the chosen table comes back through
  // the last argument.
  EXPECT_EQ(s.VideoInit(&first, &second, false, &active), 9);
  EXPECT_EQ(active, &second);
  s.activeTable = 1;
  s.animationOverride = 0;
  EXPECT_EQ(s.VideoInit(&first, &second, true, &active), 0);
  EXPECT_EQ(active, &first);
}

TEST(CellScreenTest, GetScreenSizeReportsTheGrid) {
  CellScreen s(30, 100);
  int rows = 0, cols = 0;
  s.GetScreenSize(&rows, &cols);
  EXPECT_EQ(rows, 30);
  EXPECT_EQ(cols, 100);
}

TEST(CellScreenTest, WildCoordinatesNeverLeaveTheGridOrTheBuffer) {
  // Sizes and places far outside, negative and at the int limits; the guard
  // bytes (and the sanitizer builds) catch any stray access.
  const int wild[] = {INT_MIN, -1000, -3, -1, 0, 1, 2, 3, 5, 7, 1000, INT_MAX};
  // The fixed seed makes a failure repeatable, and the step number printed by the asserts then
  // tells which call caused it.
  std::mt19937 rng(20261222);
  auto any = [&] { return wild[rng() % std::size(wild)]; };
  CellScreen s(4, 6);
  GuardedBuffer b(3, 5, ' ');
  GuardedBuffer save(2, 3, 0);
  const uint8_t text[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  for (int i = 0; i < 3000; ++i) {
    // Corner and size are drawn independently, so their sum may not fit in an int, for example row
    // 1000 with height INT_MAX; clipping must cope with that.
    Rect r{any(), any(), any(), any()};
    // The count stays between 0 and 8 because text has eight bytes and the screen cannot know
    // where the caller's text ends.
    int count = static_cast<int>(rng() % 9);
    switch (rng() % 12) {
      case 0: s.PutText(any(), any(), text, count); break;
      case 1: s.PutTextAttr(any(), any(), text, 0x1F, count); break;
      case 2: s.ScrollRect(r, 0x07, any(), rng() % 2 ? SCROLL_UP : SCROLL_DOWN); break;
      case 3: s.FillRect(r, '#', 0x30); break;
      // The size covers exactly the 2 by 3 cells before the guard, so one cell too many would
      // change it.
      case 4: s.SaveRect(r, save.bytes.data(), 2 * 2 * 3); break;
      case 5: s.RestoreRect(r, save.bytes.data(), 2 * 2 * 3); break;
      case 6: s.BufPutTextAttr(b.cells(), any(), any(), text, 0x4E, count); break;
      case 7: s.BufScrollRect(b.cells(), r, 0x07, any(), SCROLL_DOWN); break;
      case 8: s.BufFillRect(b.cells(), r, '*', 0x70); break;
      case 9: s.BufFillAttr(b.cells(), r, 0x17); break;
      case 10: s.ShowBuffer(b.cells(), r, any(), any()); break;
      case 11: s.SetCursorPosition(any(), any()); break;
    }
    ASSERT_TRUE(b.GuardIntact()) << i;
    ASSERT_TRUE(save.GuardIntact()) << i;
    // The cursor position must stay on the 4 by 6 grid whatever SetCursorPosition was given.
    ASSERT_GE(s.cursorRow(), 0);
    ASSERT_LT(s.cursorRow(), 4);
    ASSERT_LT(s.cursorCol(), 6);
  }
}

}  // namespace
}  // namespace keb
