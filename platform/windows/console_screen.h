// The video driver on a Windows console: the library draws into the cell
// grid it inherits, and Flush writes the rectangle that changed into a
// screen buffer of the program's own, as large as the console window, with
// WriteConsoleOutputW. The screen rules (the screen centred on a larger
// window, black around it; the too-small notice on a smaller one; Repaint;
// the monochrome palette table) are RuledScreen's.
//
// A console cell's attribute has the bits of a PC attribute byte, so in the
// colour mode the byte goes to the console unchanged: bit 7 (blink on a PC)
// shows as a bright background, as on a PC with blinking switched off. In
// the monochrome mode a cell shows what a monochrome adapter shows of it
// (monochrome_look.h): light grey on black, black on light grey for
// reverse, the intense foreground, and the console's underline. Glyphs go as
// Unicode from the CP437 table.
//
// The screen exists before the console is taken: start-up's Open takes the
// console, VideoInit sizes the grid and shows the program's buffer.
#pragma once

#include <string>
#include <vector>

#include "platform/ruled_screen.h"
#include "platform/windows/console_api.h"

namespace keb {

class ConsoleScreen : public RuledScreen {
 public:
  static constexpr int kAnimationSteps = 6;
  static constexpr int kMinRows = 24;
  static constexpr int kMaxRows = 50;
  static constexpr int kColumns = 80;
  // The cursor's height in percent of the cell (the PC's underline cursor).
  static constexpr DWORD kCursorPercent = 25;
  // The attribute of the notice and of a buffer not yet drawn.
  static constexpr WORD kNoticeAttr = 0x07;

  explicit ConsoleScreen(ConsoleApi& api, bool monochrome = false);
  ~ConsoleScreen() override;

  // The console attribute that shows a PC attribute in this mode.
  WORD ConsoleAttribute(uint8_t attr) const;

  std::string Open() override;
  // Takes the console, sizes the grid to its window (24 to 50 rows, 80
  // columns) and shows the program's buffer, as large as the window.
  int VideoInit(PaletteTable* first, PaletteTable* second, bool mousePresent,
                PaletteTable** active) override;
  // Shows the user's buffer again and puts the console's modes back.
  void VideoShutdown() override;

  bool shown() const { return shown_; }

  static const char* FailureText() { return "kebcolor: needs a console to run in.\n"; }

 protected:
  bool Taken() const override { return shown_; }
  bool QuerySize(int* rows, int* cols) override { return api_.WindowSize(rows, cols); }
  // The program's buffer follows the window's size.
  void SizeIs(int rows, int cols) override;
  void DrawGrid() override;
  void DrawNotice(const std::vector<std::string>& lines) override;
  void Forget() override;

 private:
  // Writes a whole buffer of bufRows_ x bufCols_ cells.
  void WriteWhole(const std::vector<CHAR_INFO>& block);

  ConsoleApi& api_;
  bool monochrome_;
  bool shown_ = false;
  int bufRows_ = 0;
  int bufCols_ = 0;
  // What the console buffer holds of the grid, and whether that is known.
  std::vector<Cell> onScreen_;
  bool onScreenValid_ = false;
  int cursorRowShown_ = -1;
  int cursorColShown_ = -1;
  int cursorVisibleShown_ = -1;
};

}  // namespace keb
