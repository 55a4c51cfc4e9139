/*
 * Compares texts by a table of character weights that folds case, accents and related signs, and
 * checks that table directly. The comparison stops after a given count of characters, and its
 * result is exactly -1, 0 or 1.
 */
#include "screenlib/core/collation.h"

#include <gtest/gtest.h>

namespace keb {
namespace {

TEST(CollateCompare, IgnoresCaseAccentsAndSpelling) {
  struct Case {
    const char* a;
    const char* b;
    int count;
    int expected;
  };
  const Case cases[] = {
      {"Quit", "q", 1, 0},
      {"r\x82sum\x82", "RESUME", 6, 0},  // code page 437 e-acute
      {"a_b", "A B", 32767, 0},
      {"\\", "/", 32767, 0},
      {"ABC", "ABD", 2, 0},
      {"ABC", "ABD", 3, -1},
      {"ABD", "ABC", 3, 1},
      {"ab\xB0", "ab", 32767, -1},  // graphics order before the end of a text
      {"ab", "ab\xB0", 32767, 1},
      {"ab", "abc", 32767, -1},
      {"abc", "xyz", 0, 0},
      {"\x84lter", "ALTER", 32767, 0},
      {"\x9C", "$", 1, 0},
  };
  for (const Case& c : cases) {
    // The count decides some rows: "ABC" and "ABD" are equal over 2 characters and differ over 3.
    // A count of 32767 runs to the end of these texts.
    EXPECT_EQ(CollateCompare(c.a, c.b, c.count), c.expected) << c.a << " / " << c.b;
  }
}

TEST(CollatingTable, FollowsTheCharacterRules) {
  EXPECT_EQ(kCollatingTable[0], 0);
  // Weight 0 belongs to the zero byte alone, so no character weighs the same as the end of a text.
  for (int c = 1; c < 256; ++c) EXPECT_NE(kCollatingTable[c], 0) << c;
  for (int c = 1; c < 32; ++c) EXPECT_EQ(kCollatingTable[c], ' ') << c;
  EXPECT_EQ(kCollatingTable[127], ' ');
  for (int c = 'a'; c <= 'z'; ++c) EXPECT_EQ(kCollatingTable[c], c - 32) << c;
  for (int c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(kCollatingTable[c], c) << c;
  // This range makes "\x9C", which is 156, equal to "$" above.
  for (int c = 155; c <= 159; ++c) EXPECT_EQ(kCollatingTable[c], '$') << c;
  for (int c : {166, 167, 169, 170, 171, 172, 176, 200, 224, 226, 255}) {
    EXPECT_EQ(kCollatingTable[c], c) << c;
  }
  EXPECT_EQ(kCollatingTable[225], 'S');
  EXPECT_EQ(kCollatingTable[168], '?');
  EXPECT_EQ(kCollatingTable[173], '!');
  EXPECT_EQ(kCollatingTable[174], '"');
}

}  // namespace
}  // namespace keb
