// The video driver on a Windows console: the library draws into the cell
// grid it inherits, and Flush writes the rectangle that changed into a
// screen buffer of the program's own with WriteConsoleOutputW.
//
// A console cell's attribute has the bits of a PC attribute byte, so the
// byte goes to the console unchanged: bit 7 (blink on a PC) shows as a
// bright background, as on a PC with blinking switched off. Glyphs go as
// Unicode from the CP437 table.
//
// The screen exists before the console is taken: the grid is sized, the
// console opened and the program's buffer shown by VideoInit.
#pragma once

#include <vector>

#include "platform/cell_screen.h"
#include "platform/windows/console_api.h"

namespace keb {

class ConsoleScreen : public CellScreen {
 public:
  static constexpr int kAnimationSteps = 6;
  static constexpr int kMinRows = 24;
  static constexpr int kMaxRows = 50;
  static constexpr int kColumns = 80;
  // The cursor's height in percent of the cell (the PC's underline cursor).
  static constexpr DWORD kCursorPercent = 25;

  explicit ConsoleScreen(ConsoleApi& api);
  ~ConsoleScreen() override;

  // Takes the console, sizes the grid to its window (24 to 50 rows, 80
  // columns) and shows the program's buffer.
  int VideoInit(PaletteTable* first, PaletteTable* second, bool mousePresent,
                PaletteTable** active) override;
  // Shows the user's buffer again and puts the console's modes back.
  void VideoShutdown() override;
  void Flush() override;
  // Writes the whole grid again (after the buffer's size changed).
  void Repaint();

  bool shown() const { return shown_; }

 private:
  ConsoleApi& api_;
  bool shown_ = false;
  // What the console buffer holds, and whether that is known.
  std::vector<Cell> onScreen_;
  bool onScreenValid_ = false;
  int cursorRowShown_ = -1;
  int cursorColShown_ = -1;
  int cursorVisibleShown_ = -1;
};

}  // namespace keb
