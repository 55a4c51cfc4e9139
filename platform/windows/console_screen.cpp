/*
 * Keeps a copy of what the console buffer shows and sends it only the differences. VideoInit opens
 * the console, fits the grid to the window and enters a buffer of the window's own size; from then
 * on shown_ gates resizing and leaving. DrawGrid compares cells_ with onScreen_, writes one
 * rectangle at the offset Placement gives, and updates the copy once the write succeeds. SizeIs
 * calls Forget, so the next DrawGrid writes the whole grid.
 */
#include "platform/windows/console_screen.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/monochrome_look.h"

namespace keb {

ConsoleScreen::ConsoleScreen(ConsoleApi& api, bool monochrome)
    : RuledScreen(25, kColumns, monochrome), api_(api), monochrome_(monochrome) {
  animationOverride = kAnimationSteps;
}

ConsoleScreen::~ConsoleScreen() {
  // VideoShutdown clears shown_, so a screen already shut down is not left a second time.
  if (shown_) api_.LeaveScreen();
}

WORD ConsoleScreen::ConsoleAttribute(uint8_t attr) const {
  if (!monochrome_) return attr;
  const int look = MonochromeLook(attr);
  // Reverse picks the base and the other looks add bits to it: bold on reverse gives 0x70 | 0x08 =
  // 0x78.
  WORD out = (look & MONO_REVERSE) ? 0x70 : 0x07;
  if (look & MONO_BOLD) out |= FOREGROUND_INTENSITY;
  if (look & MONO_UNDERLINE) out |= COMMON_LVB_UNDERSCORE;
  return out;
}

std::string ConsoleScreen::Open() { return api_.Open() ? std::string() : FailureText(); }

int ConsoleScreen::VideoInit(PaletteTable* first, PaletteTable* second, bool mousePresent,
                             PaletteTable** active) {
  int steps = CellScreen::VideoInit(first, second, mousePresent, active);
  if (shown_ || !api_.Open()) return steps;
  int rows = 25;
  int cols = kColumns;
  if (!api_.WindowSize(&rows, &cols)) {
    rows = 25;
    cols = kColumns;
  }
  // Only the grid is clamped; the buffer keeps the window's size. A window of 60 rows gets a grid
  // of 50 in a buffer of 60, one of 20 rows a grid of 24 in a buffer of 20.
  const int gridRows = std::clamp(rows, kMinRows, kMaxRows);
  if (gridRows != rows_) Resize(gridRows, kColumns);
  shown_ = api_.EnterScreen(rows, cols);
  if (shown_) {
    bufRows_ = rows;
    bufCols_ = cols;
    Entered();
  }
  return steps;
}

void ConsoleScreen::VideoShutdown() {
  CellScreen::VideoShutdown();
  if (!shown_) return;
  shown_ = false;
  api_.LeaveScreen();
}

void ConsoleScreen::SizeIs(int rows, int cols) {
  if (!shown_ || (rows == bufRows_ && cols == bufCols_) || rows <= 0 || cols <= 0) return;
  // On failure the recorded size stays as it was, so the next call with the new size tries again.
  if (!api_.EnterScreen(rows, cols)) return;
  bufRows_ = rows;
  bufCols_ = cols;
  Forget();
}

void ConsoleScreen::Forget() {
  onScreenValid_ = false;
  // No visibility (0 or 1) and no cell of the grid equals -1, so the next DrawGrid sends the
  // cursor again.
  cursorRowShown_ = cursorColShown_ = cursorVisibleShown_ = -1;
}

void ConsoleScreen::WriteWhole(const std::vector<CHAR_INFO>& block) {
  const SMALL_RECT to{0, 0, static_cast<SHORT>(bufCols_ - 1), static_cast<SHORT>(bufRows_ - 1)};
  api_.WriteCells(block.data(), COORD{static_cast<SHORT>(bufCols_), static_cast<SHORT>(bufRows_)},
                  COORD{0, 0}, to);
}

void ConsoleScreen::DrawNotice(const std::vector<std::string>& lines) {
  if (bufRows_ <= 0 || bufCols_ <= 0) return;
  std::vector<CHAR_INFO> block(static_cast<std::size_t>(bufRows_) * bufCols_);
  for (CHAR_INFO& c : block) {
    c.Char.UnicodeChar = L' ';
    c.Attributes = kNoticeAttr;
  }
  // Negative when there are more lines than rows: 5 lines in 3 rows give -1, and the row check
  // below then drops the first and last line.
  const int top = (bufRows_ - static_cast<int>(lines.size())) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = top + static_cast<int>(i);
    if (row < 0 || row >= bufRows_) continue;
    const int length = std::min(static_cast<int>(lines[i].size()), bufCols_);
    const int col = (bufCols_ - length) / 2;
    for (int k = 0; k < length; ++k)
      block[static_cast<std::size_t>(row) * bufCols_ + col + k].Char.UnicodeChar =
          static_cast<WCHAR>(static_cast<unsigned char>(lines[i][k]));
  }
  WriteWhole(block);
  api_.SetCursorShape(kCursorPercent, false);
}

void ConsoleScreen::DrawGrid() {
  const ScreenPlacement at = Placement();
  const std::size_t count = static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_);
  // A resized grid cannot be compared index by index with the old copy, so it is drawn whole.
  if (onScreen_.size() != count) onScreenValid_ = false;
  if (!onScreenValid_ && (bufRows_ > rows_ || bufCols_ > cols_)) {
    // Around a screen smaller than the window: black.
    std::vector<CHAR_INFO> black(static_cast<std::size_t>(bufRows_) * bufCols_);
    for (CHAR_INFO& c : black) {
      c.Char.UnicodeChar = L' ';
      c.Attributes = 0;
    }
    WriteWhole(black);
  }
  // The smallest rectangle that holds every changed cell.
  int top = rows_, bottom = -1, left = cols_, right = -1;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const std::size_t i = static_cast<std::size_t>(r) * cols_ + c;
      if (onScreenValid_ && onScreen_[i] == cells_[i]) continue;
      top = std::min(top, r);
      bottom = std::max(bottom, r);
      left = std::min(left, c);
      right = std::max(right, c);
    }
  }
  if (bottom >= 0) {
    // The block covers the whole grid because the write picks its source by grid position. Changes
    // at row 3, column 10 and row 5, column 70 send rows 3 to 5, columns 10 to 70.
    std::vector<CHAR_INFO> block(count);
    for (std::size_t i = 0; i < count; ++i) {
      block[i].Char.UnicodeChar = static_cast<WCHAR>(Cp437ToUnicode(cells_[i].ch));
      block[i].Attributes = ConsoleAttribute(cells_[i].attr);
    }
    SMALL_RECT to{static_cast<SHORT>(at.left + left), static_cast<SHORT>(at.top + top),
                  static_cast<SHORT>(at.left + right), static_cast<SHORT>(at.top + bottom)};
    if (api_.WriteCells(block.data(), COORD{static_cast<SHORT>(cols_), static_cast<SHORT>(rows_)},
                        COORD{static_cast<SHORT>(left), static_cast<SHORT>(top)}, to)) {
      // Cells outside the rectangle were equal already, so the whole grid can be copied. After a
      // failed write the old copy stays, and the same differences are found next time.
      onScreen_ = cells_;
      onScreenValid_ = true;
    }
  }
  if (cursorRow_ != cursorRowShown_ || cursorCol_ != cursorColShown_) {
    const int row = std::clamp(cursorRow_, 0, rows_ - 1);
    const int col = std::clamp(cursorCol_, 0, cols_ - 1);
    if (api_.SetCursor(
            COORD{static_cast<SHORT>(at.left + col), static_cast<SHORT>(at.top + row)})) {
      // The unclamped position is remembered, as that is what the test above compares; a cursor
      // outside the grid is thus not sent again on every draw.
      cursorRowShown_ = cursorRow_;
      cursorColShown_ = cursorCol_;
    }
  }
  if (static_cast<int>(cursorVisible_) != cursorVisibleShown_ &&
      api_.SetCursorShape(kCursorPercent, cursorVisible_))
    cursorVisibleShown_ = cursorVisible_;
}

}  // namespace keb
