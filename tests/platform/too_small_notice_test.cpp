#include "platform/too_small_notice.h"

#include <gtest/gtest.h>

namespace keb {
namespace {

TEST(TooSmallNotice, NamesTheScreensSizeAndTheSizeThereIs) {
  EXPECT_EQ(TooSmallNoticeText(24, 80, 20, 70), "kebcolor needs 80x24; this terminal is 70x20.");
  // A screen of 40 rows on a terminal that shrank to 30.
  EXPECT_EQ(TooSmallNoticeText(40, 80, 30, 80), "kebcolor needs 80x40; this terminal is 80x30.");
}

}  // namespace
}  // namespace keb
