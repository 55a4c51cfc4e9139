// Where the library's screen stands on a terminal that is larger than it:
// centred, rounded towards the top left; at the top left on a terminal of
// its own size or smaller. The writer draws the screen there and blanks the
// margin around it; mouse positions come back through ScreenCellAt.
#pragma once

namespace keb {

// A terminal cell's place on the screen.
struct ScreenCell {
  int row = 0;
  int col = 0;
  bool operator==(const ScreenCell&) const = default;
};

struct ScreenPlacement {
  // A position that is on no screen: what a terminal cell outside the screen
  // maps to, so that it is outside every window. It still fits the mouse
  // driver's 16-bit coordinates at 8 units per cell.
  static constexpr int kOffScreen = 0xFFFF / 8;

  // The screen's top-left terminal cell, and its size.
  int top = 0;
  int left = 0;
  int rows = 0;
  int cols = 0;

  // A screen of screenRows x screenCols on a terminal of termRows x termCols.
  static ScreenPlacement On(int termRows, int termCols, int screenRows, int screenCols);

  // The screen cell under a terminal cell (both 0-based); kOffScreen in both
  // coordinates for a cell outside the screen.
  ScreenCell ScreenCellAt(int termRow, int termCol) const;
};

}  // namespace keb
