#include "platform/vt/too_small_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/terminal_model.h"

namespace keb {
namespace {

// The row a terminal model shows, as UTF-8 (the notice is plain ASCII).
std::string ModelRow(const test::TerminalModel& m, int r) {
  std::string s;
  for (int c = 0; c < m.cols(); ++c) s += static_cast<char>(m.At(r, c).glyph);
  return s;
}

TEST(TooSmallNotice, NamesTheSizeNeededAndTheSizeThereIs) {
  EXPECT_EQ(TooSmallNoticeText(20, 70), "kebcolor needs 80x24; this terminal is 70x20.");
}

// Cleared, the notice centred, cut to the width; nothing outside the
// terminal and no raw control byte, at any size.
TEST(TooSmallNotice, ClearsAndCentresTheNoticeCutToTheWidth) {
  struct Case {
    int rows, cols;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {20, 70, {"kebcolor needs 80x24; this terminal is 70x20."}},
      {23, 79, {"kebcolor needs 80x24; this terminal is 79x23."}},
      {10, 40, {"kebcolor needs 80x24;", "this terminal is 40x10."}},
      {5, 20, {"kebcolor needs 80x24", "this terminal is 20x"}},
      {1, 30, {"kebcolor needs 80x24; this ter"}},
      {1, 1, {"k"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
    EXPECT_EQ(TooSmallNoticeLines(c.rows, c.cols), c.lines);
    test::TerminalModel model(c.rows, c.cols);
    model.autowrap = false;
    // Whatever was there before goes.
    model.Feed("\x1b[1;1HOLD");
    model.Feed(TooSmallNoticeBytes(c.rows, c.cols));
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

}  // namespace
}  // namespace keb
