// Console key events as PC pairs: a table of records and the pair each gives.
#include "platform/windows/console_keys.h"

#include <gtest/gtest.h>

#include "tests/platform/windows/fake_console_api.h"

namespace keb {
namespace {

using test::KeyRecord;

constexpr DWORD kShift = SHIFT_PRESSED;
constexpr DWORD kCtrl = LEFT_CTRL_PRESSED;
constexpr DWORD kAlt = LEFT_ALT_PRESSED;
// Windows reports AltGr as right Alt with left Ctrl, so the translation must not take it for a
// Ctrl or Alt chord: AltGr-q has to give '@' with scan 0x10.
constexpr DWORD kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;
// Tells the separate navigation keys and keypad Enter from the keys that share their scan codes,
// such as keypad Home, also 0x47.
constexpr DWORD kExt = ENHANCED_KEY;

TEST(ConsoleKeys, PressesGiveThePcPairs) {
  // A ch of 0 means the scan code alone names the key. The scan is not always the record's own:
  // Ctrl-Left turns 0x4B into 0x73, F11 turns 0x57 into 0x85 and Alt-1 turns 0x02 into 0x78. Alt-X
  // drops its letter and Shift-Tab its tab, though the console supplies both. Characters outside
  // ASCII become CP437 bytes, so U+00E9 gives 0x82.
  const struct {
    const char* what;
    INPUT_RECORD record;
    uint8_t ch, scan;
  } cases[] = {
      {"a", KeyRecord('A', 0x1E, L'a'), 'a', 0x1E},
      {"A", KeyRecord('A', 0x1E, L'A', kShift), 'A', 0x1E},
      {"space", KeyRecord(VK_SPACE, 0x39, L' '), ' ', 0x39},
      {"Enter", KeyRecord(VK_RETURN, 0x1C, L'\r'), 0x0D, 0x1C},
      {"keypad Enter", KeyRecord(VK_RETURN, 0x1C, L'\r', kExt), 0x0D, 0x1C},
      {"Ctrl-Enter", KeyRecord(VK_RETURN, 0x1C, L'\n', kCtrl), 0x0A, 0x1C},
      {"Esc", KeyRecord(VK_ESCAPE, 0x01, 0x1B), 0x1B, 0x01},
      {"Backspace", KeyRecord(VK_BACK, 0x0E, 0x08), 0x08, 0x0E},
      {"Tab", KeyRecord(VK_TAB, 0x0F, L'\t'), 0x09, 0x0F},
      {"Shift-Tab", KeyRecord(VK_TAB, 0x0F, L'\t', kShift), 0x00, 0x0F},
      {"Up", KeyRecord(VK_UP, 0x48, 0, kExt), 0, 0x48},
      {"Down", KeyRecord(VK_DOWN, 0x50, 0, kExt), 0, 0x50},
      {"Left", KeyRecord(VK_LEFT, 0x4B, 0, kExt), 0, 0x4B},
      {"Right", KeyRecord(VK_RIGHT, 0x4D, 0, kExt), 0, 0x4D},
      {"Ctrl-Left", KeyRecord(VK_LEFT, 0x4B, 0, kExt | kCtrl), 0, 0x73},
      {"Alt-Up", KeyRecord(VK_UP, 0x48, 0, kExt | kAlt), 0, 0x98},
      {"Home", KeyRecord(VK_HOME, 0x47, 0, kExt), 0, 0x47},
      {"Ctrl-End", KeyRecord(VK_END, 0x4F, 0, kExt | kCtrl), 0, 0x75},
      {"PgUp", KeyRecord(VK_PRIOR, 0x49, 0, kExt), 0, 0x49},
      {"Ctrl-PgDn", KeyRecord(VK_NEXT, 0x51, 0, kExt | kCtrl), 0, 0x76},
      {"Ins", KeyRecord(VK_INSERT, 0x52, 0, kExt), 0, 0x52},
      {"Del", KeyRecord(VK_DELETE, 0x53, 0, kExt), 0, 0x53},
      {"keypad Home, Num Lock off", KeyRecord(VK_HOME, 0x47, 0), 0, 0x47},
      {"keypad 7, Num Lock on", KeyRecord(VK_NUMPAD7, 0x47, L'7'), '7', 0x47},
      {"keypad 5, Num Lock off", KeyRecord(VK_CLEAR, 0x4C, 0), 0, 0x4C},
      {"F1", KeyRecord(VK_F1, 0x3B, 0), 0, 0x3B},
      {"Shift-F1", KeyRecord(VK_F1, 0x3B, 0, kShift), 0, 0x54},
      {"Ctrl-F10", KeyRecord(VK_F10, 0x44, 0, kCtrl), 0, 0x67},
      {"Alt-F2", KeyRecord(VK_F2, 0x3C, 0, kAlt), 0, 0x69},
      {"F11", KeyRecord(VK_F11, 0x57, 0), 0, 0x85},
      {"Alt-F12", KeyRecord(VK_F12, 0x58, 0, kAlt), 0, 0x8C},
      {"Alt-X", KeyRecord('X', 0x2D, L'x', kAlt), 0, 0x2D},
      {"Alt-1", KeyRecord('1', 0x02, L'1', kAlt), 0, 0x78},
      {"Alt-=", KeyRecord(VK_OEM_PLUS, 0x0D, L'=', kAlt), 0, 0x83},
      {"Alt-space", KeyRecord(VK_SPACE, 0x39, L' ', kAlt), 0x20, 0x39},
      {"Ctrl-A", KeyRecord('A', 0x1E, 0x01, kCtrl), 0x01, 0x1E},
      {"Ctrl-C", KeyRecord('C', 0x2E, 0x03, kCtrl), 0x03, 0x2E},
      {"Ctrl-2", KeyRecord('2', 0x03, 0, kCtrl), 0x00, 0x03},
      {"AltGr-q types @", KeyRecord('Q', 0x10, L'@', kAltGr), '@', 0x10},
      {"e acute", KeyRecord(VK_OEM_7, 0x28, L'\u00E9'), 0x82, 0x28},
      {"pound sign", KeyRecord('3', 0x04, L'\u00A3', kShift), 0x9C, 0x04},
  };
  for (const auto& c : cases) {
    // Event is a union. Reading KeyEvent is right here because KeyRecord fills that member.
    std::optional<KeyPair> k = PcKeyOf(c.record.Event.KeyEvent);
    // An empty optional must not be dereferenced below, so a missing pair ends the test here,
    // while a wrong byte is reported and the loop goes on.
    ASSERT_TRUE(k.has_value()) << c.what;
    EXPECT_EQ(k->ch, c.ch) << c.what;
    EXPECT_EQ(k->scan, c.scan) << c.what;
  }
}

TEST(ConsoleKeys, ReleasesModifiersAndUnknownCharactersGiveNothing) {
  // Each row fails for its own reason: a key going up, a modifier with no character, a character
  // with no CP437 byte, or one UTF-16 unit that is no character by itself. The euro row also shows
  // that AltGr does not force a pair when the character cannot be mapped.
  const struct {
    const char* what;
    INPUT_RECORD record;
  } cases[] = {
      {"release of a", KeyRecord('A', 0x1E, L'a', 0, false)},
      {"Shift", KeyRecord(VK_SHIFT, 0x2A, 0, kShift)},
      {"Ctrl", KeyRecord(VK_CONTROL, 0x1D, 0, kCtrl)},
      {"Alt", KeyRecord(VK_MENU, 0x38, 0, kAlt)},
      {"Caps Lock", KeyRecord(VK_CAPITAL, 0x3A, 0)},
      {"Windows key", KeyRecord(VK_LWIN, 0x5B, 0, kExt)},
      {"a character CP437 lacks", KeyRecord('E', 0x12, L'\u20AC', kAltGr)},
      {"half of a surrogate pair", KeyRecord(0, 0, 0xD83D)},
      {"no key and no character", KeyRecord(0, 0, 0)},
  };
  // The optional is tested for being empty, not for a zero pair: 00 with a scan code is a real key
  // elsewhere in these tables.
  for (const auto& c : cases) EXPECT_FALSE(PcKeyOf(c.record.Event.KeyEvent)) << c.what;
}

// The keys the PC's table has pairs for that the console gives no character
// for, or that Ctrl and Alt change: the same pairs as on a terminal that
// tells them apart.
TEST(ConsoleKeys, ModifiedKeysGiveTheTablesPairs) {
  // Here the record's character is often 0 or unsuitable, so the pair has to come from the key and
  // its modifiers: Ctrl-6 arrives with character 0 and gives 1E 07. The two Alt-Enter rows differ
  // only in ENHANCED_KEY, yet give 1C and A6. With Ctrl and Shift both held Ctrl wins: F5 gives
  // 0x62, in step with Ctrl-F10 at 0x67, where Shift alone would count up from Shift-F1 at 0x54.
  const struct {
    const char* what;
    INPUT_RECORD record;
    uint8_t ch, scan;
  } cases[] = {
      {"Ctrl-Tab", KeyRecord(VK_TAB, 0x0F, L'\t', kCtrl), 0x00, 0x94},
      {"Ctrl-Backspace", KeyRecord(VK_BACK, 0x0E, 0x7F, kCtrl), 0x7F, 0x0E},
      {"Alt-Enter", KeyRecord(VK_RETURN, 0x1C, L'\r', kAlt), 0x00, 0x1C},
      {"Alt-keypad Enter", KeyRecord(VK_RETURN, 0x1C, L'\r', kExt | kAlt), 0x00, 0xA6},
      {"Alt-Backspace", KeyRecord(VK_BACK, 0x0E, 0x08, kAlt), 0x00, 0x0E},
      {"Ctrl-keypad 7, Num Lock on", KeyRecord(VK_NUMPAD7, 0x47, 0, kCtrl), 0x00, 0x77},
      {"Ctrl-keypad +", KeyRecord(VK_ADD, 0x4E, 0, kCtrl), 0x00, 0x90},
      {"keypad +", KeyRecord(VK_ADD, 0x4E, L'+'), '+', 0x4E},
      {"keypad /", KeyRecord(VK_DIVIDE, 0x35, L'/', kExt), '/', 0x35},
      {"Ctrl-6", KeyRecord('6', 0x07, 0, kCtrl), 0x1E, 0x07},
      {"Ctrl-Shift-F5", KeyRecord(VK_F5, 0x3F, 0, kCtrl | kShift), 0x00, 0x62},
  };
  for (const auto& c : cases) {
    std::optional<KeyPair> k = PcKeyOf(c.record.Event.KeyEvent);
    // Stops before the dereferences below if the key gave no pair.
    ASSERT_TRUE(k.has_value()) << c.what;
    EXPECT_EQ(k->ch, c.ch) << c.what;
    EXPECT_EQ(k->scan, c.scan) << c.what;
  }
  // Where the PC gives no pair, nothing.
  EXPECT_FALSE(PcKeyOf(KeyRecord(VK_NUMPAD7, 0x47, 0, kAlt).Event.KeyEvent));
  // Ctrl-1 and Ctrl-2 both arrive with character 0, but only Ctrl-2 has a pair, 00 03. A scan code
  // with Ctrl is therefore not enough to make a key.
  EXPECT_FALSE(PcKeyOf(KeyRecord('1', 0x02, 0, kCtrl).Event.KeyEvent));
}

}  // namespace
}  // namespace keb
