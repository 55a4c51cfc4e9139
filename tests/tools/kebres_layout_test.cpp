// Byte-level layout of what the resource tool compiles.
#include <gtest/gtest.h>

#include "tests/tools/kebres_test_util.h"

namespace keb::restest {
namespace {

TEST(KebresLayout, HeaderHoldsBannerEndByteMagicTypeAndVersion) {
  struct Case {
    const char* kind;
    const char* body;
    int type, major, minor;
  };
  // Only the overlay case has a body, because an overlay does not compile without its 45 display
  // characters.
  const Case cases[] = {
      {"overlay", "chars 0..44 \" \"\n", 1, 1, 3},
      {"messages", "", 2, 1, 0},
      {"errors", "", 3, 1, 0},
      {"help", "", 4, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::string f = Build(std::string("type ") + c.kind + "\nbanner \"Hi\\r\\n\"\n" + c.body);
    ASSERT_GE(f.size(), 11u);
    EXPECT_EQ(f.substr(0, 4), "Hi\r\n");
    EXPECT_EQ(f.substr(4, 4), std::string("\x1A\x01\x23\xFA", 4));
    EXPECT_EQ(Peek8(f, 8), static_cast<unsigned>(c.type));
    EXPECT_EQ(Peek8(f, 9), static_cast<unsigned>(c.major));
    EXPECT_EQ(Peek8(f, 10), static_cast<unsigned>(c.minor));
  }
}

TEST(KebresLayout, EmptyBannerPutsTheEndByteFirstAndVersionCanBeSet) {
  std::string f = Build("type messages\nversion 1.2\n");
  // Comparing the whole string also proves that nothing follows the header when there are no
  // messages: 1 end byte, 3 magic bytes, the type and 2 version bytes make 7.
  EXPECT_EQ(f, std::string("\x1A\x01\x23\xFA\x02\x01\x02", 7));
}

TEST(KebresLayout, ByteOrderMarkAndWindowsLineEndsAreAccepted) {
  EXPECT_EQ(Build("\xEF\xBB\xBFtype messages\r\nmessage 32768 \"a\"\r\n"),
            Build("type messages\nmessage 32768 \"a\"\n"));
}

TEST(KebresLayout, MessageIndexEntryLiesAtBasePlusFourTimesTheIndex) {
  std::string f = Build("type messages\nbanner \"M\"\nmessage 32770 \"Two\"\nmessage 33192 \"Save?\"\n");
  std::size_t base = BaseOf(f);
  // The index runs from 32768 to the highest number used: 33192 - 32768 = 1A8h, so it has 425
  // entries of 4 bytes, 1700 bytes in all. Offsets count from the base, so "Two" lies at 1700 and
  // "Save?" 4 bytes later.
  const std::size_t indexBytes = 4 * (0x1A8 + 1);
  // Index entry of 33192 (81A8h) at base + 6A0h; the texts follow the index
  // in source order.
  EXPECT_EQ(Peek32(f, base + 0x6A0), indexBytes + 4);
  EXPECT_EQ(Peek32(f, base + 2 * 4), indexBytes);
  for (std::size_t k : {0u, 1u, 3u, 0x1A7u}) EXPECT_EQ(Peek32(f, base + 4 * k), 0u) << k;
  EXPECT_EQ(f.substr(base + indexBytes, 4), std::string("Two\0", 4));
  EXPECT_EQ(f.substr(base + indexBytes + 4), std::string("Save?\0", 6));
}

TEST(KebresLayout, EmptyLastMessageKeepsTwoBytesReadable) {
  std::string f = Build("type messages\nmessage 32768 \"\"\n");
  std::size_t base = BaseOf(f);
  unsigned long at = Peek32(f, base);
  EXPECT_EQ(Peek8(f, base + at), 0u);
  EXPECT_GE(f.size(), base + at + 2);
}

TEST(KebresLayout, ErrorEntryPointsAtTitleAndCodeListWithTerminators) {
  std::string f = Build(
      "type errors\n"
      "error 32772 \"Stack full\"\n  code -1 33216\n  code 7 3\n  default generic\n"
      "error 32769 \"Fit\"\n  default 33226\n");
  std::size_t base = BaseOf(f);
  // The highest number, 32772, has index 4, so there are five entries, each a title offset
  // followed by a list offset.
  const std::size_t index = 8 * 5;
  unsigned long title = Peek32(f, base + 8 * 4), list = Peek32(f, base + 8 * 4 + 4);
  EXPECT_EQ(title, index);
  EXPECT_EQ(f.substr(base + title, 11), std::string("Stack full\0", 11));
  EXPECT_EQ(list, title + 11);
  // Each pair is a code and a message number, and the end mark stands in the second word. Code -1
  // is therefore an ordinary pair although it is stored as FFFFh. "default generic" ends the list
  // with 0, FFFFh, and a numbered default ends it with that number and FFFEh.
  const unsigned pairs[] = {0xFFFF, 33216, 7, 3, 0, 0xFFFF};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Peek16(f, base + list + 2 * i), pairs[i]) << i;
  unsigned long title1 = Peek32(f, base + 8), list1 = Peek32(f, base + 12);
  // Titles and lists follow source order, not number order: 32769 comes second in the source, so
  // its title starts after the 12 bytes of the first list.
  EXPECT_EQ(title1, list + 12);
  EXPECT_EQ(f.substr(base + title1, 4), std::string("Fit\0", 4));
  EXPECT_EQ(Peek16(f, base + list1), 33226u);
  EXPECT_EQ(Peek16(f, base + list1 + 2), 0xFFFEu);
  for (std::size_t k : {0u, 2u, 3u}) EXPECT_EQ(Peek32(f, base + 8 * k), 0u) << k;
}

TEST(KebresLayout, OverlaySectionsFollowTheDirectory) {
  std::string f = Build(
      "type overlay\n"
      "palette 1\nentry 07 0F 70\nentry 01 09 70\n"
      "palette 2\nentry 1F 1E 30\nentry 17 1F 70 00 11 22\nentry 4F 4E 70\n"
      "key 0 char 1B label \"Esc\"\n"
      "key 1 scan 2D pass extra 01 02 03 04 label \"Alt-X\"\n"
      "key 2 none label \"-\"\n"
      "key 40 bytes 01 02 03 04 05 06 07 08\n"
      "chars 0..1 \" \"\nchar 2 \"│\"\nchars 3..39 \" \"\nchar 40 1E\nchars 41..44 \" \"\n"
      "driver 3 0x0004 0x1234\n"
      "code \"AB\\r\\n\"\n"
      "code \"C\"\n");
  const std::size_t base = BaseOf(f);
  const unsigned n1 = 2, n2 = 3;
  // The explicit length keeps the embedded zeros. Each label has its own zero and one more closes
  // the block: 4 + 6 + 2 + 1 = 13.
  const std::string labels("Esc\0Alt-X\0-\0\0", 13);
  const unsigned d0 = kOverlayDirectorySize;
  const unsigned d1 = d0 + 1 + kPaletteEntrySize * n1 + 1 + kPaletteEntrySize * n2;
  const unsigned d2 = d1 + kKeyTableSize, d3 = d2 + kDisplayCharCount, d5 = d3 + 13,
                 d6 = d5 + kDriverEntriesSize;
  // Words 4 and 7 are the byte lengths of the label block and the code; the other six are section
  // offsets from the base.
  const unsigned expected[8] = {d0, d1, d2, d3, 13, d5, d6, 5};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Peek16(f, base + 2 * i), expected[i]) << "D" << i;
  EXPECT_EQ(f.size(), base + d6 + 5);

  // The second table's count byte sits at base + D0 + 1 + 6 x N1.
  EXPECT_EQ(Peek8(f, base + d0), n1);
  // A three-byte entry is completed by repeating its bytes with the top bit set, so 07 0F 70 gains
  // 87 8F F0. An entry with all six bytes is stored as given.
  EXPECT_EQ(f.substr(base + d0 + 1, 6), std::string("\x07\x0F\x70\x87\x8F\xF0", 6));
  EXPECT_EQ(Peek8(f, base + d0 + 1 + 6 * n1), n2);
  EXPECT_EQ(f.substr(base + d0 + 2 + 6 * n1, 12),
            std::string("\x1F\x1E\x30\x9F\x9E\xB0\x17\x1F\x70\x00\x11\x22", 12));

  // A char key has 1 in its second byte and its value in the third; a scan key has 2 there and its
  // value in the fourth. The extra bytes fill the last four.
  EXPECT_EQ(f.substr(base + d1, 8), std::string("\x00\x01\x1B\x00\x00\x00\x00\x00", 8));
  EXPECT_EQ(f.substr(base + d1 + 8, 8), std::string("\x01\x02\x00\x2D\x01\x02\x03\x04", 8));
  EXPECT_EQ(f.substr(base + d1 + 16, 8), std::string(8, '\0'));
  EXPECT_EQ(f.substr(base + d1 + 8 * 40, 8), "\x01\x02\x03\x04\x05\x06\x07\x08");
  EXPECT_EQ(f.substr(base + d1 + 8 * 41, 8 * 19), std::string(8 * 19, '\0'));

  EXPECT_EQ(Peek8(f, base + d2 + 2), 0xB3u);
  EXPECT_EQ(Peek8(f, base + d2 + 40), 0x1Eu);
  EXPECT_EQ(Peek8(f, base + d2 + 44), 0x20u);
  EXPECT_EQ(f.substr(base + d3, 13), labels);
  EXPECT_EQ(f.substr(base + d5 + 12, 4), std::string("\x04\x00\x34\x12", 4));
  EXPECT_EQ(f.substr(base + d5, 12), std::string(12, '\0'));
  // Code lines are joined with nothing between them, 4 + 1 = 5 bytes, and the file ends there.
  EXPECT_EQ(f.substr(base + d6), "AB\r\nC");
}

TEST(KebresLayout, ExplicitOverlayDirectoryPlacesTheSections) {
  // Keys take 16 to 495, characters 496 to 540, labels 541 to 548, drivers 549 to 652 and code
  // starts at 653. The palettes at 600 fall inside the driver table, which is accepted because
  // their two zero count bytes equal the zero driver bytes there.
  std::string f = Build(
      "type overlay\ndirectory 600 16 496 541 8 549 653 3\n"
      "key 0 char 1B label \"Esc\"\n" +
      AllChars() + "code \"XY\"\n");
  const std::size_t base = BaseOf(f);
  EXPECT_EQ(Peek16(f, base), 600u);
  EXPECT_EQ(Peek8(f, base + 16 + 2), 0x1Bu);
  // "Esc" needs only 5 bytes, so the rest of the 8 given by the directory is zero; the code is
  // padded from 2 to 3 bytes likewise.
  EXPECT_EQ(f.substr(base + 541, 8), std::string("Esc\0\0\0\0\0", 8));
  EXPECT_EQ(f.substr(base + 653), std::string("XY\0", 3));
  EXPECT_EQ(f.substr(base + 600, 2), std::string("\0\0", 2));
}

TEST(KebresLayout, HelpIndexAndPageChainsAreLinked) {
  std::string f = Build(
      "type help\ncontexts 4\n"
      "context 0\n"
      "  page height 8 width 30\n  text \"One\"\n"
      "  page height 9 width 40 top 3 rows 20 frame 2 titleword 0x1234\n  text \"Two\\n\"\n"
      "context 1\n"
      "context 2 uses 0 2\n");
  const std::size_t d = BaseOf(f);
  EXPECT_EQ(Peek16(f, d), 4u);
  // A 2-byte count and four 4-byte entries put the first page at 18. A page is 24 bytes plus its
  // text, which has no closing zero, so the second starts at 45.
  const unsigned first = 2 + 4 * 4, second = first + 24 + 3;
  EXPECT_EQ(Peek32(f, d + 2), first);
  EXPECT_EQ(Peek32(f, d + 6), 0u);
  // Page numbers in "uses" count from 1, so context 2 opens the second page of context 0. Contexts
  // without pages keep entry 0.
  EXPECT_EQ(Peek32(f, d + 10), second);
  EXPECT_EQ(Peek32(f, d + 14), 0u);

  EXPECT_EQ(Peek32(f, d + first), second);
  EXPECT_EQ(Peek32(f, d + first + 4), 0u);
  // top, left, height, width, rows, cols, cursor, frame, frameattr,
  // saveunder, direct, titleattr
  EXPECT_EQ(f.substr(d + first + 8, 12), std::string("\0\0\x08\x1E\x06\x1C\0\x01\x02\x01\0\x02", 12));
  EXPECT_EQ(Peek16(f, d + first + 22), 3u);
  EXPECT_EQ(f.substr(d + first + 24, 3), "One");

  EXPECT_EQ(Peek32(f, d + second), 0u);
  EXPECT_EQ(Peek32(f, d + second + 4), first);
  // Rows and columns default to height and width less 2: width 40 gives 38 (26h) columns, while
  // the given rows 20 (14h) replaces the default of 7.
  EXPECT_EQ(f.substr(d + second + 8, 12), std::string("\x03\0\x09\x28\x14\x26\0\x02\x02\x01\0\x02", 12));
  EXPECT_EQ(Peek16(f, d + second + 20), 0x1234u);
  EXPECT_EQ(Peek16(f, d + second + 22), 4u);
  EXPECT_EQ(f.substr(d + second + 24), "Two\n");
}

}  // namespace
}  // namespace keb::restest
