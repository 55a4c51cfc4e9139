/*
 * Checks text written straight to the screen by row, column and literal attribute, outside the
 * windows and their palettes. The screen behaves as one run of cells: text flows from a row's end
 * into the next row and is cut at the first and last cell. With monoMap set, attributes are first
 * reduced to a monochrome set.
 */
#include "screenlib/video/direct_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_library.h"

namespace keb {
namespace {

class DirectTextTest : public ::testing::Test {
 protected:
  void SetUp() override { t.screen.FillRect(Rect{0, 0, 25, 80}, '.', 0x07); }
  DirectText& dt() { return t.lib().directText; }
  TestLibrary t;
};

TEST_F(DirectTextTest, MonoMapGivesGreyOnBlackOrBlackOnGrey) {
  dt().settings.monoMap = 1;
  // Bit 7 survives the mapping: 0x2F gives 0x70 and 0xAF gives 0xF0. Foreground 8, intensity
  // without a colour, becomes plain 7 and not 0x0F.
  const struct {
    uint8_t in, out;
  } cases[] = {{0x1E, 0x0F}, {0x70, 0x70}, {0x08, 0x07}, {0x9C, 0x8F},
               {0x2F, 0x70}, {0xAF, 0xF0}, {0x4A, 0x0F}, {0x18, 0x07}};
  for (const auto& c : cases) EXPECT_EQ(dt().MonoAttribute(c.in), c.out) << int(c.in);
}

// An attribute that has already been mapped may pass through the mapping again without harm, so
// callers need not track it.
TEST_F(DirectTextTest, MonoMapOnceIsAsGoodAsTwice) {
  dt().settings.monoMap = 1;
  for (int a = 0; a < 256; ++a) {
    uint8_t once = dt().MonoAttribute(static_cast<uint8_t>(a));
    EXPECT_EQ(dt().MonoAttribute(once), once) << a;
  }
}

TEST_F(DirectTextTest, WithoutMonoMapEveryAttributePasses) {
  for (int a = 0; a < 256; ++a) EXPECT_EQ(dt().MonoAttribute(static_cast<uint8_t>(a)), a);
}

TEST_F(DirectTextTest, WritesTheLiteralAttributeWithoutPaletteTranslation) {
  dt().WriteTextAt(3, 5, 0x131E, "Quoted");  // only the low byte counts
  EXPECT_EQ(t.screen.Text(3, 4, 8), ".Quoted.");
  // AttrRow has two hex digits a cell, so offset 8 is column 4: one background cell, the six
  // letters, one background cell.
  EXPECT_EQ(t.screen.AttrRow(3).substr(8, 16), "071E1E1E1E1E1E07");
}

TEST_F(DirectTextTest, MonoMapAppliesToTheWrittenCells) {
  dt().settings.monoMap = 1;
  dt().WriteTextAt(0, 0, 0x1E, "x");
  EXPECT_EQ(t.screen.AttrAt(0, 0), 0x0F);
}

TEST_F(DirectTextTest, TextPastTheRowEndGoesOnAtTheNextRow) {
  dt().WriteTextAt(10, 78, 0x4F, "abcd");
  EXPECT_EQ(t.screen.Text(10, 77, 3), ".ab");
  EXPECT_EQ(t.screen.Text(11, 0, 3), "cd.");
  EXPECT_EQ(t.screen.AttrAt(11, 1), 0x4F);
}

TEST_F(DirectTextTest, TextLongerThanARowCoversWholeRows) {
  std::string text(170, 'z');
  dt().WriteTextAt(0, 5, 0x07, text.c_str());
  // From column 5 row 0 takes 75 letters, row 1 takes 80, and the 15 left over end at column 14 of
  // row 2.
  EXPECT_EQ(t.screen.Text(0, 4, 2), ".z");
  EXPECT_EQ(t.screen.Row(1), std::string(80, 'z'));
  EXPECT_EQ(t.screen.Text(2, 14, 2), "z.");
}

TEST_F(DirectTextTest, NothingIsWrittenPastTheLastCellOrBeforeTheFirst) {
  dt().WriteTextAt(24, 78, 0x1F, "abcd");
  EXPECT_EQ(t.screen.Text(24, 78, 2), "ab");
  EXPECT_EQ(t.screen.Row(0), std::string(80, '.'));

  // Row -1, column 78 is cell -80 + 78 = -2, so "wx" is dropped and "yz" lands in the first two
  // cells.
  dt().WriteTextAt(-1, 78, 0x1F, "wxyz");  // starts two cells before the screen
  EXPECT_EQ(t.screen.Text(0, 0, 3), "yz.");
  dt().WriteTextAt(30, 0, 0x1F, "gone");
  dt().WriteTextAt(0, 0, 0x1F, "");
  dt().WriteTextAt(0, 0, 0x1F, nullptr);
  EXPECT_EQ(t.screen.Text(0, 0, 3), "yz.");
}

}  // namespace
}  // namespace keb
