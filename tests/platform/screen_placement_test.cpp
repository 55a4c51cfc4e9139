/*
 * Checks centring a screen on a terminal and the way back: the first test takes the offsets from
 * ScreenPlacement::On, the second maps terminal cells to screen cells through them.
 */
#include "platform/screen_placement.h"

#include <gtest/gtest.h>

#include <string>

namespace keb {
namespace {

TEST(ScreenPlacement, CentredOnALargerTerminalRoundedDown) {
  struct Case {
    int termRows, termCols, screenRows, screenCols;
    int top, left;
  } cases[] = {
      {25, 80, 25, 80, 0, 0},
      {25, 81, 25, 80, 0, 0},
      {25, 83, 25, 80, 0, 1},
      {30, 100, 30, 80, 0, 10},
      {60, 200, 50, 80, 5, 60},
      {51, 80, 50, 80, 0, 0},
      {53, 99, 50, 80, 1, 9},
      // A terminal smaller than the screen shows its top left.
      {20, 60, 25, 80, 0, 0},
      {0, 0, 25, 80, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.termCols) + "x" + std::to_string(c.termRows));
    // Half the spare space goes before the screen: 53 rows and 99 columns around 50x80 leave 3 and
    // 19, so top is 1 and left 9. With no space to spare both stay 0, and rows and cols remain the
    // screen's.
    ScreenPlacement p = ScreenPlacement::On(c.termRows, c.termCols, c.screenRows, c.screenCols);
    EXPECT_EQ(p.top, c.top);
    EXPECT_EQ(p.left, c.left);
    EXPECT_EQ(p.rows, c.screenRows);
    EXPECT_EQ(p.cols, c.screenCols);
  }
}

TEST(ScreenPlacement, TerminalCellsOutsideTheScreenAreOnNoScreenCell) {
  // Top is 5 and left 60, so the screen covers rows 5-54 and columns 60-139. One coordinate
  // outside turns both into kOff.
  const ScreenPlacement p = ScreenPlacement::On(60, 200, 50, 80);
  constexpr int kOff = ScreenPlacement::kOffScreen;
  const struct {
    int row, col;
    ScreenCell want;
  } cases[] = {
      {5, 60, {0, 0}},
      {54, 139, {49, 79}},
      {20, 100, {15, 40}},
      {4, 60, {kOff, kOff}},
      {5, 59, {kOff, kOff}},
      {55, 139, {kOff, kOff}},
      {54, 140, {kOff, kOff}},
      {0, 0, {kOff, kOff}},
      {-1, -1, {kOff, kOff}},
      {59, 199, {kOff, kOff}},
      {100000, 100000, {kOff, kOff}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(p.ScreenCellAt(c.row, c.col), c.want) << c.row << "," << c.col;
  // Far beyond any screen, and still a 16-bit mouse coordinate at 8 per cell.
  EXPECT_GE(kOff, 256);
  // Holds kOff to 8191 at most.
  EXPECT_LE(kOff * 8, 0xFFFF);
}

}  // namespace
}  // namespace keb
