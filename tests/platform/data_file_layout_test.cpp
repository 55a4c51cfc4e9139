// The layout names stand for the numbers of the file format: the mail
// reader's own files are laid out so, whatever the library and tool share.
#include "platform/data_file_layout.h"

#include <gtest/gtest.h>

namespace keb {
namespace {

// The expected numbers are literals, so a changed constant fails here even if all the code that
// uses it still agrees with itself. Several depend on each other and have to change together: the
// banner's 403 and the tail's 7 make the header window of 410, type, major and minor at 4, 5 and 6
// fill the end of that tail, and 26 driver entries in 104 bytes take 4 each.
TEST(DataFileLayout, NamesHoldTheFormatsNumbers) {
  struct Case {
    const char* name;
    // A long takes bytes, enumerators and the negative list ends alike. The widening also shows a
    // sign error: a magic byte 0xFA held as a signed char would arrive as -6, not 250.
    long value;
    long expected;
  } cases[] = {
      {"header end byte", kHeaderEndOfText, 0x1A},
      {"magic 0", kHeaderMagic[0], 0x01},
      {"magic 1", kHeaderMagic[1], 0x23},
      {"magic 2", kHeaderMagic[2], 0xFA},
      {"type at", kHeaderTypeAt, 4},
      {"major at", kHeaderMajorAt, 5},
      {"minor at", kHeaderMinorAt, 6},
      {"header tail", kHeaderTailSize, 7},
      {"header window", kMaxHeaderSize, 410},
      {"banner", kMaxBannerSize, 403},
      {"overlay type", FILE_TYPE_OVERLAY, 1},
      {"messages type", FILE_TYPE_MESSAGES, 2},
      {"errors type", FILE_TYPE_ERRORS, 3},
      {"help type", FILE_TYPE_HELP, 4},
      {"overlay major", kOverlayMajor, 1},
      {"overlay minor", kOverlayMinor, 3},
      {"messages major", kMessagesMajor, 1},
      {"messages minor", kMessagesMinor, 0},
      {"errors major", kErrorsMajor, 1},
      {"errors minor", kErrorsMinor, 0},
      {"help major", kHelpMajor, 1},
      {"help minor", kHelpMinor, 0},
      {"directory", kOverlayDirectorySize, 16},
      {"palette entry", kPaletteEntrySize, 6},
      {"palette entries", kMaxPaletteEntries, 127},
      {"key table", kKeyTableSize, 480},
      {"key definitions", kKeyCount, 60},
      {"display characters", kDisplayCharCount, 45},
      {"key labels", kMaxKeyLabels, 58},
      {"driver entries", kDriverEntryCount, 26},
      {"driver entry records", kDriverEntriesSize, 104},
      {"index mask", kFileIndexMask, 0x7FFF},
      {"message index entry", kMessageIndexEntrySize, 4},
      {"message text", kMaxMessageText, 255},
      {"error index entry", kErrorIndexEntrySize, 8},
      {"error list offset at", kErrorListOffsetAt, 4},
      {"error title", kMaxErrorTitle, 40},
      {"error code pair", kErrorCodePairSize, 4},
      {"generic end", kCodeListEndGeneric, -1},
      {"end with code", kCodeListEndWithCode, -2},
      {"help count", kHelpCountSize, 2},
      {"help index entry", kHelpIndexEntrySize, 4},
      {"help window at", kHelpPageWindowAt, 8},
      {"help title word at", kHelpPageTitleWordAt, 20},
      {"help text length at", kHelpPageTextLengthAt, 22},
      {"help page head", kHelpPageHeadSize, 24},
  };
  // Without the name a failure would show two numbers but not the constant they belong to.
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;
}

}  // namespace
}  // namespace keb
