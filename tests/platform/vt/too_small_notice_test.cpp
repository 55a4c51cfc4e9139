#include "platform/vt/too_small_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/too_small_notice.h"
#include "tests/support/terminal_model.h"

namespace keb {
namespace {

// The row a terminal model shows, as UTF-8 (the notice is plain ASCII).
std::string ModelRow(const test::TerminalModel& m, int r) {
  std::string s;
  for (int c = 0; c < m.cols(); ++c) s += static_cast<char>(m.At(r, c).glyph);
  return s;
}

// Cleared, the notice centred, cut to the width; nothing outside the
// terminal and no raw control byte, at any size.
TEST(TooSmallNotice, ClearsAndCentresTheNoticeCutToTheWidth) {
  struct Case {
    int needRows, rows, cols;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {24, 20, 70, {"kebcolor needs 80x24; this terminal is 70x20."}},
      {24, 23, 79, {"kebcolor needs 80x24; this terminal is 79x23."}},
      {40, 30, 80, {"kebcolor needs 80x40; this terminal is 80x30."}},
      {24, 10, 40, {"kebcolor needs 80x24;", "this terminal is 40x10."}},
      {25, 5, 20, {"kebcolor needs 80x25", "this terminal is 20x"}},
      {24, 1, 30, {"kebcolor needs 80x24; this ter"}},
      {24, 1, 1, {"k"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
    const std::vector<std::string> lines = TooSmallNoticeLines(c.needRows, 80, c.rows, c.cols);
    EXPECT_EQ(lines, c.lines);
    test::TerminalModel model(c.rows, c.cols);
    model.autowrap = false;
    // Whatever was there before goes.
    model.Feed("\x1b[1;1HOLD");
    model.Feed(TooSmallNoticeBytes(lines, c.rows, c.cols));
    ASSERT_TRUE(model.faults.empty()) << model.faults.front();
    EXPECT_EQ(model.clears, 1);
    EXPECT_FALSE(model.cursorVisible);
    const int top = (c.rows - static_cast<int>(c.lines.size())) / 2;
    for (int r = 0; r < c.rows; ++r) {
      std::string want(c.cols, ' ');
      if (r >= top && r < top + static_cast<int>(c.lines.size())) {
        const std::string& text = c.lines[r - top];
        want.replace((c.cols - text.size()) / 2, text.size(), text);
      }
      EXPECT_EQ(ModelRow(model, r), want) << r;
    }
  }
}

// Lines longer than the terminal are cut, and more lines than it has rows
// keep their middle: nothing is written past its edges.
TEST(TooSmallNotice, LinesBeyondTheTerminalAreCut) {
  test::TerminalModel wide(1, 4);
  wide.autowrap = false;
  wide.Feed(TooSmallNoticeBytes({"abcdefgh"}, 1, 4));
  ASSERT_TRUE(wide.faults.empty()) << wide.faults.front();
  EXPECT_EQ(ModelRow(wide, 0), "abcd");
  test::TerminalModel low(1, 4);
  low.autowrap = false;
  low.Feed(TooSmallNoticeBytes({"first", "second", "third"}, 1, 4));
  ASSERT_TRUE(low.faults.empty()) << low.faults.front();
  EXPECT_EQ(ModelRow(low, 0), "seco");
}

}  // namespace
}  // namespace keb
