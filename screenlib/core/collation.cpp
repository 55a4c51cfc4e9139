/*
 * Orders code page 437 texts by a table of 256 sorting keys, one for each character code.
 * CollatingKey gives the key of a single character, the table holds its results, and
 * CollateCompare looks both texts up there, so a change to a key changes the order everywhere the
 * table is used.
 */
#include "screenlib/core/collation.h"

namespace keb {

namespace {

// The sorting key of a code page 437 character: case- and accent-blind.
constexpr uint8_t CollatingKey(int c) {
  if (c == 0) return 0;
  // Control characters sort as a space, which keeps key 0 for the terminator alone.
  if (c < 32 || c == 127) return 32;
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  if (c == '\\') return '/';
  if (c == '_') return ' ';
  if (c < 128) return static_cast<uint8_t>(c);
  // Accented letters take the plain capital's key: 130 and 'e' both give 'E' and compare equal.
  switch (c) {
    case 131: case 132: case 133: case 134: case 142: case 143: case 145: case 146: case 160:
      return 'A';
    case 128: case 135:
      return 'C';
    case 130: case 136: case 137: case 138: case 144:
      return 'E';
    case 139: case 140: case 141: case 161:
      return 'I';
    case 164: case 165:
      return 'N';
    case 147: case 148: case 149: case 153: case 162:
      return 'O';
    case 225:
      return 'S';
    case 129: case 150: case 151: case 154: case 163:
      return 'U';
    case 152:
      return 'Y';
    case 155: case 156: case 157: case 158: case 159:
      return '$';
    case 168:
      return '?';
    case 173:
      return '!';
    case 174: case 175:
      return '"';
    default:
      return static_cast<uint8_t>(c);
  }
}

}  // namespace

// Sixteen neighbouring entries; the bases must rise in steps of 16 so that key c lands at index c.
#define KEB_KEYS16(b)                                                                       \
  CollatingKey(b + 0), CollatingKey(b + 1), CollatingKey(b + 2), CollatingKey(b + 3),       \
      CollatingKey(b + 4), CollatingKey(b + 5), CollatingKey(b + 6), CollatingKey(b + 7),   \
      CollatingKey(b + 8), CollatingKey(b + 9), CollatingKey(b + 10), CollatingKey(b + 11), \
      CollatingKey(b + 12), CollatingKey(b + 13), CollatingKey(b + 14), CollatingKey(b + 15)

const uint8_t kCollatingTable[256] = {
    KEB_KEYS16(0),   KEB_KEYS16(16),  KEB_KEYS16(32),  KEB_KEYS16(48),
    KEB_KEYS16(64),  KEB_KEYS16(80),  KEB_KEYS16(96),  KEB_KEYS16(112),
    KEB_KEYS16(128), KEB_KEYS16(144), KEB_KEYS16(160), KEB_KEYS16(176),
    KEB_KEYS16(192), KEB_KEYS16(208), KEB_KEYS16(224), KEB_KEYS16(240),
};

#undef KEB_KEYS16

// A null text counts as empty, and a count of 0 or less compares as equal.
int CollateCompare(const char* a, const char* b, int count) {
  if (!a) a = "";
  if (!b) b = "";
  for (int i = 0; count > 0; ++i, --count) {
    // Keys compare as signed bytes: graphics and symbols (128 and up) order
    // before everything else, the end of a text included.
    auto x = static_cast<int8_t>(kCollatingTable[static_cast<uint8_t>(a[i])]);
    // Indexing through uint8_t keeps characters from 128 up inside the table where char is signed.
    // "a" sorts before "ab" (0 against 66), but after "a" followed by character 176, whose key
    // reads as -80.
    auto y = static_cast<int8_t>(kCollatingTable[static_cast<uint8_t>(b[i])]);
    if (x < y) return -1;
    if (x > y) return 1;
    // Only the terminator has key 0, so b ends here too.
    if (a[i] == '\0') return 0;
  }
  return 0;
}

}  // namespace keb
