// The few classic console calls the Windows back end makes, behind a small
// interface: the real one (win_console.h) calls the console, the tests' fake
// keeps cells, attributes, cursor and input records in memory.
#pragma once

#include <windows.h>

#include <cstddef>

namespace keb {

class ConsoleApi {
 public:
  virtual ~ConsoleApi() = default;

  // Takes hold of the console: finds its input and the user's screen
  // buffer, saves their modes and sets the program's (processed input,
  // line input, echo and QuickEdit off; window and mouse input on). False
  // when the program has no console. Called again, it does nothing.
  virtual bool Open() = 0;
  // The visible window of the user's screen buffer: rows and columns.
  virtual bool WindowSize(int* rows, int* cols) = 0;

  // Makes a screen buffer of the program's own, rows x cols, and shows it
  // in place of the user's (the alternate screen of a terminal).
  virtual bool EnterScreen(int rows, int cols) = 0;
  // Shows the user's screen buffer again and puts every saved mode back.
  virtual void LeaveScreen() = 0;

  // WriteConsoleOutputW into the program's buffer: `cells` is a block of
  // size.Y rows of size.X cells, of which the part from `from` is written
  // to the region `to`.
  virtual bool WriteCells(const CHAR_INFO* cells, COORD size, COORD from, SMALL_RECT to) = 0;
  virtual bool SetCursor(COORD at) = 0;
  virtual bool SetCursorShape(DWORD percent, bool visible) = 0;

  // Waits up to ms milliseconds (INFINITE: no limit) for input; true when
  // some is there.
  virtual bool WaitInput(DWORD ms) = 0;
  // The number of input records waiting.
  virtual DWORD PendingInput() = 0;
  // ReadConsoleInputW of up to n records; the number read, 0 on failure.
  virtual DWORD ReadInput(INPUT_RECORD* records, DWORD n) = 0;
};

}  // namespace keb
