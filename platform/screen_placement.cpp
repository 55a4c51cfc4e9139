/*
 * Centres a screen on a terminal and maps terminal cells back to it.
 */
#include "platform/screen_placement.h"

#include <algorithm>

namespace keb {

ScreenPlacement ScreenPlacement::On(int termRows, int termCols, int screenRows, int screenCols) {
  ScreenPlacement p;
  p.rows = std::max(screenRows, 0);
  p.cols = std::max(screenCols, 0);
  p.top = std::max(termRows - p.rows, 0) / 2;
  // 80 columns on 101 leave 21: left is 10 and the odd column falls on the right.
  p.left = std::max(termCols - p.cols, 0) / 2;
  return p;
}

ScreenCell ScreenPlacement::ScreenCellAt(int termRow, int termCol) const {
  const int row = termRow - top;
  const int col = termCol - left;
  if (row < 0 || col < 0 || row >= rows || col >= cols) return {kOffScreen, kOffScreen};
  return {row, col};
}

}  // namespace keb
