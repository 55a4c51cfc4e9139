// The byte layout of the library's four data files: the shared header, then
// the body of the overlay resource file, the message library, the error file
// and the help file. The library's readers, the resource tool and the tests'
// byte builders all take their numbers from here. It sits in the bottom
// layer because the tool may not include the library; it holds no host code.
// Multi-byte numbers are little-endian; body offsets count from the first
// byte after the header.
#pragma once

#include <cstdint>

namespace keb {

// ---- Shared header: banner, 1Ah, magic bytes, type, major, minor ----

constexpr uint8_t kHeaderEndOfText = 0x1A;
constexpr uint8_t kHeaderMagic[3] = {0x01, 0x23, 0xFA};
// Where the type and version bytes sit, counted from the 1Ah byte.
constexpr int kHeaderTypeAt = 4;
constexpr int kHeaderMajorAt = 5;
constexpr int kHeaderMinorAt = 6;
// From the 1Ah byte to the first byte of the body.
constexpr int kHeaderTailSize = 7;
// The whole header lies within this many bytes, so the banner before the
// 1Ah byte holds at most kMaxBannerSize.
constexpr int kMaxHeaderSize = 410;
constexpr int kMaxBannerSize = kMaxHeaderSize - kHeaderTailSize;

enum : int8_t {
  FILE_TYPE_OVERLAY = 1,
  FILE_TYPE_MESSAGES = 2,
  FILE_TYPE_ERRORS = 3,
  FILE_TYPE_HELP = 4,
};

// The versions the library reads and the tool writes by default.
constexpr int kOverlayMajor = 1, kOverlayMinor = 3;
constexpr int kMessagesMajor = 1, kMessagesMinor = 0;
constexpr int kErrorsMajor = 1, kErrorsMinor = 0;
constexpr int kHelpMajor = 1, kHelpMinor = 0;

// ---- Overlay resource file ----
// A directory of eight 16-bit words D0..D7 (section offsets, and the sizes
// of the label block and the code image in D4 and D7), the two palette
// tables (a count byte, then the entries), the key table, the display
// characters, the key label block, the driver entry records, the code image.

constexpr int kOverlayDirectoryWords = 8;
constexpr int kOverlayDirectorySize = 2 * kOverlayDirectoryWords;
constexpr int kPaletteEntrySize = 6;
constexpr int kMaxPaletteEntries = 127;
// Key definitions, one per key number.
constexpr int kKeyCount = 60;
constexpr int kKeyDefSize = 8;
constexpr int kKeyTableSize = kKeyCount * kKeyDefSize;
constexpr int kDisplayCharCount = 45;
// The label block holds zero-terminated labels for keys 0 up, then an empty one.
constexpr int kMaxKeyLabels = 58;
// Driver entry records: a code offset and a second word, 16 bits each.
constexpr int kDriverEntryCount = 26;
constexpr int kDriverEntrySize = 4;
constexpr int kDriverEntriesSize = kDriverEntryCount * kDriverEntrySize;

// ---- Message library and error file ----
// Both begin with an index by the low 15 bits of the (negative) number.

constexpr int kFileIndexMask = 0x7FFF;
constexpr int kMaxFileIndexEntries = kFileIndexMask + 1;
// A text is read with one read that must give at least this many bytes.
constexpr int kMinTextRead = 2;

// Message library: 32-bit text offsets, then zero-terminated texts of at
// most kMaxMessageText characters.
constexpr int kMessageIndexEntrySize = 4;
constexpr int kMaxMessageText = 255;

// Error file: a 32-bit title offset and a 32-bit code list offset per
// entry; zero-terminated titles; code lists of (code, message) word pairs
// ended by a pair whose message word is one of the two ends below.
constexpr int kErrorIndexEntrySize = 8;
constexpr int kErrorListOffsetAt = 4;
constexpr int kMaxErrorTitle = 40;
constexpr int kErrorCodePairSize = 4;
// Ends a list: the detail is the generic message (the pair's code unused).
constexpr int16_t kCodeListEndGeneric = -1;
// Ends a list: the pair's code word is the detail message.
constexpr int16_t kCodeListEndWithCode = -2;

// ---- Help file ----
// A 16-bit entry count, 32-bit first-page offsets by context entry, and
// pages: next and previous page offsets (32 bits each), the twelve window
// parameter bytes, a title word, the text length (16 bits each), the text.

constexpr int kHelpCountSize = 2;
constexpr int kHelpIndexEntrySize = 4;
constexpr int kHelpPageNextAt = 0;
constexpr int kHelpPagePreviousAt = 4;
constexpr int kHelpPageWindowAt = 8;
constexpr int kWindowParamBytes = 12;
constexpr int kHelpPageTitleWordAt = kHelpPageWindowAt + kWindowParamBytes;
constexpr int kHelpPageTextLengthAt = kHelpPageTitleWordAt + 2;
constexpr int kHelpPageHeadSize = kHelpPageTextLengthAt + 2;

}  // namespace keb
