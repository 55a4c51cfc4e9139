/*
 * Decides whether the grid or the notice goes out, by the size ReadSize last stored. Entered and
 * SizeChanged read that size and so set tooSmall_; Flush and Repaint obey it. Nothing is drawn
 * while Taken is false.
 */
#include "platform/ruled_screen.h"

#include "platform/too_small_notice.h"

namespace keb {

RuledScreen::RuledScreen(int rows, int cols, bool monochrome) : CellScreen(rows, cols) {
  activeTable = monochrome ? 1 : 2;
}

void RuledScreen::Flush() {
  if (!Taken() || tooSmall_) return;
  DrawGrid();
}

void RuledScreen::Repaint() {
  Forget();
  if (tooSmall_)
    ShowNotice();
  else
    Flush();
}

void RuledScreen::SizeChanged() {
  const bool wasTooSmall = tooSmall_;
  const bool changed = ReadSize();
  if (tooSmall_) {
    // The notice names the terminal's size, so a change redraws it even when the terminal is still
    // too small.
    if (changed || !wasTooSmall) ShowNotice();
  } else if (wasTooSmall) {
    Repaint();
  } else {
    Flush();
  }
}

ScreenPlacement RuledScreen::Placement() const {
  return ScreenPlacement::On(termRows_, termCols_, rows_, cols_);
}

ScreenCell RuledScreen::ScreenCellAt(int termRow, int termCol) const {
  return Placement().ScreenCellAt(termRow, termCol);
}

void RuledScreen::Entered() {
  ReadSize();
  Forget();
  if (tooSmall_) ShowNotice();
}

bool RuledScreen::ReadSize() {
  int rows = 0;
  int cols = 0;
  // With the size unknown, the last one read and tooSmall_ stay in force.
  if (!QuerySize(&rows, &cols)) return false;
  SizeIs(rows, cols);
  const bool changed = rows != termRows_ || cols != termCols_;
  termRows_ = rows;
  termCols_ = cols;
  tooSmall_ = rows < rows_ || cols < cols_;
  return changed;
}

void RuledScreen::ShowNotice() {
  if (!Taken()) return;
  DrawNotice(TooSmallNoticeLines(rows_, cols_, termRows_, termCols_));
  // What the terminal shows is no longer the grid.
  Forget();
}

}  // namespace keb
