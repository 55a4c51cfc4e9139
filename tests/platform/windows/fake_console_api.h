// The console in memory, for the Windows back end's tests: the program's
// screen buffer as cells, the cursor, the input records still to be read,
// and a note of each call the back end made.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/windows/console_api.h"

namespace keb::test {

// Tests set windowRows and input beforehand and read the other fields afterwards. No real console
// is touched, and no call blocks.
class FakeConsoleApi : public ConsoleApi {
 public:
  bool Open() override {
    ++opens;
    return true;
  }
  bool WindowSize(int* r, int* c) override {
    *r = windowRows;
    *c = windowCols;
    return true;
  }
  // Starts a new buffer of r * c zeroed cells, dropping any earlier contents. A cell not yet
  // written holds character 0, not a space.
  bool EnterScreen(int r, int c) override {
    rows = r;
    cols = c;
    cells.assign(static_cast<std::size_t>(r) * c, CHAR_INFO{});
    entered = true;
    return true;
  }
  // The cells stay as they were, so a test can still look at them after the screen is left.
  void LeaveScreen() override {
    entered = false;
    ++leaves;
  }
  // Refuses, and notes nothing, unless the screen is entered. The edges of to are inclusive and
  // must lie within the buffer; size.X is the block's row length and from its first cell. With to
  // starting at column 12, row 5 and from at 0,0, cell 13,6 takes block[size.X + 1].
  bool WriteCells(const CHAR_INFO* block, COORD size, COORD from, SMALL_RECT to) override {
    if (!entered) return false;
    writes.push_back(to);
    for (int r = to.Top; r <= to.Bottom; ++r)
      for (int c = to.Left; c <= to.Right; ++c)
        cells[static_cast<std::size_t>(r) * cols + c] =
            block[static_cast<std::size_t>(from.Y + r - to.Top) * size.X + from.X + c - to.Left];
    return true;
  }
  // The place is noted even when the screen is not entered; only the result tells the difference.
  bool SetCursor(COORD at) override {
    cursor = at;
    return entered;
  }
  bool SetCursorShape(DWORD percent, bool visible) override {
    cursorPercent = percent;
    cursorVisible = visible;
    return entered;
  }
  // Notes the time asked for and returns at once, true if a record is waiting.
  bool WaitInput(DWORD ms) override {
    waits.push_back(ms);
    return !input.empty();
  }
  DWORD PendingInput() override { return static_cast<DWORD>(input.size()); }
  // Hands out the oldest records first and removes them, up to n. With none left it returns 0,
  // where the real ReadConsoleInput would block.
  DWORD ReadInput(INPUT_RECORD* out, DWORD n) override {
    DWORD got = 0;
    while (got < n && !input.empty()) {
      out[got++] = input.front();
      input.pop_front();
    }
    return got;
  }

  // A row of the buffer as UTF-8 text, and its attributes as hex pairs.
  std::string Row(int r) const {
    std::string s;
    for (int c = 0; c < cols; ++c)
      AppendUtf8(s, cells[static_cast<std::size_t>(r) * cols + c].Char.UnicodeChar);
    return s;
  }
  std::string AttrRow(int r) const {
    std::string s;
    char hex[3];
    for (int c = 0; c < cols; ++c) {
      // The mask keeps the low attribute byte, so two digits and the terminator fill hex exactly.
      std::snprintf(hex, sizeof hex, "%02X",
                    cells[static_cast<std::size_t>(r) * cols + c].Attributes & 0xFF);
      s += hex;
    }
    return s;
  }

  int windowRows = 25;
  int windowCols = 80;
  int rows = 0;
  int cols = 0;
  bool entered = false;
  int opens = 0;
  int leaves = 0;
  // Row by row, rows * cols cells; empty until EnterScreen.
  std::vector<CHAR_INFO> cells;
  std::vector<SMALL_RECT> writes;
  // Lies outside the buffer until the cursor is first placed.
  COORD cursor{-1, -1};
  DWORD cursorPercent = 0;
  bool cursorVisible = true;
  std::vector<DWORD> waits;
  std::deque<INPUT_RECORD> input;
};

// Input records as the console makes them.
inline INPUT_RECORD KeyRecord(WORD vk, WORD scan, wchar_t ch, DWORD state = 0, bool down = true,
                              WORD repeat = 1) {
  // Zeroes the record first, so fields not set below have known values.
  INPUT_RECORD r{};
  r.EventType = KEY_EVENT;
  r.Event.KeyEvent.bKeyDown = down;
  r.Event.KeyEvent.wRepeatCount = repeat;
  r.Event.KeyEvent.wVirtualKeyCode = vk;
  r.Event.KeyEvent.wVirtualScanCode = scan;
  r.Event.KeyEvent.uChar.UnicodeChar = ch;
  r.Event.KeyEvent.dwControlKeyState = state;
  return r;
}

// Flags of 0 mean a button went down or up. For a wheel turn the high word of buttons holds the
// distance, as in the console's own records.
inline INPUT_RECORD MouseRecord(SHORT col, SHORT row, DWORD buttons, DWORD flags = 0) {
  INPUT_RECORD r{};
  r.EventType = MOUSE_EVENT;
  r.Event.MouseEvent.dwMousePosition = COORD{col, row};
  r.Event.MouseEvent.dwButtonState = buttons;
  r.Event.MouseEvent.dwEventFlags = flags;
  return r;
}

// Columns come first: 80, 30 is 80 wide and 30 high.
inline INPUT_RECORD BufferSizeRecord(SHORT cols, SHORT rows) {
  INPUT_RECORD r{};
  r.EventType = WINDOW_BUFFER_SIZE_EVENT;
  r.Event.WindowBufferSizeEvent.dwSize = COORD{cols, rows};
  return r;
}

}  // namespace keb::test
