#include "platform/windows/console_screen.h"

#include <algorithm>

#include "platform/cp437.h"

namespace keb {

ConsoleScreen::ConsoleScreen(ConsoleApi& api) : CellScreen(25, kColumns), api_(api) {
  activeTable = 2;
  animationOverride = kAnimationSteps;
}

ConsoleScreen::~ConsoleScreen() {
  if (shown_) api_.LeaveScreen();
}

int ConsoleScreen::VideoInit(PaletteTable* first, PaletteTable* second, bool mousePresent,
                             PaletteTable** active) {
  int steps = CellScreen::VideoInit(first, second, mousePresent, active);
  if (shown_ || !api_.Open()) return steps;
  int rows = 25;
  int cols = kColumns;
  if (api_.WindowSize(&rows, &cols))
    rows = std::clamp(rows, kMinRows, kMaxRows);
  else
    rows = 25;
  if (rows != rows_) Resize(rows, kColumns);
  shown_ = api_.EnterScreen(rows_, cols_);
  onScreenValid_ = false;
  cursorRowShown_ = cursorColShown_ = cursorVisibleShown_ = -1;
  return steps;
}

void ConsoleScreen::VideoShutdown() {
  CellScreen::VideoShutdown();
  if (!shown_) return;
  shown_ = false;
  api_.LeaveScreen();
}

void ConsoleScreen::Repaint() {
  onScreenValid_ = false;
  cursorRowShown_ = cursorColShown_ = cursorVisibleShown_ = -1;
  Flush();
}

void ConsoleScreen::Flush() {
  if (!shown_) return;
  const std::size_t count = static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_);
  if (onScreen_.size() != count) onScreenValid_ = false;
  // The smallest rectangle that holds every changed cell.
  int top = rows_, bottom = -1, left = cols_, right = -1;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const std::size_t at = static_cast<std::size_t>(r) * cols_ + c;
      if (onScreenValid_ && onScreen_[at] == cells_[at]) continue;
      top = std::min(top, r);
      bottom = std::max(bottom, r);
      left = std::min(left, c);
      right = std::max(right, c);
    }
  }
  if (bottom >= 0) {
    std::vector<CHAR_INFO> block(count);
    for (std::size_t i = 0; i < count; ++i) {
      block[i].Char.UnicodeChar = static_cast<WCHAR>(Cp437ToUnicode(cells_[i].ch));
      block[i].Attributes = cells_[i].attr;
    }
    SMALL_RECT to{static_cast<SHORT>(left), static_cast<SHORT>(top), static_cast<SHORT>(right),
                  static_cast<SHORT>(bottom)};
    if (api_.WriteCells(block.data(), COORD{static_cast<SHORT>(cols_), static_cast<SHORT>(rows_)},
                        COORD{static_cast<SHORT>(left), static_cast<SHORT>(top)}, to)) {
      onScreen_ = cells_;
      onScreenValid_ = true;
    }
  }
  if (cursorRow_ != cursorRowShown_ || cursorCol_ != cursorColShown_) {
    const int row = std::clamp(cursorRow_, 0, rows_ - 1);
    const int col = std::clamp(cursorCol_, 0, cols_ - 1);
    if (api_.SetCursor(COORD{static_cast<SHORT>(col), static_cast<SHORT>(row)})) {
      cursorRowShown_ = cursorRow_;
      cursorColShown_ = cursorCol_;
    }
  }
  if (static_cast<int>(cursorVisible_) != cursorVisibleShown_ &&
      api_.SetCursorShape(kCursorPercent, cursorVisible_))
    cursorVisibleShown_ = cursorVisible_;
}

}  // namespace keb
