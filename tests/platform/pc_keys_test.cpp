// The PC key table: what an enhanced PC keyboard gives for each key plain,
// with Shift, with Ctrl and with Alt, and nothing where it gives no pair.
#include "platform/pc_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace keb {
namespace {

// Modifiers are bits that can be joined with |, so no modifier at all is 0.
constexpr unsigned kNoMods = 0;
constexpr unsigned kShift = kPcShift;
constexpr unsigned kCtrl = kPcCtrl;
constexpr unsigned kAlt = kPcAlt;

// "CC SS", or "none".
std::string Show(std::optional<KeyPair> p) {
  // An absent pair gets a word of its own, so it cannot be taken for a pair whose bytes are zero.
  if (!p) return "none";
  // Two byte values in hex with a blank between take 5 characters and the end mark a sixth, so 8
  // bytes are enough.
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X %02X", p->ch, p->scan);
  return buf;
}

// The four strings are compared with what Show returns, so they need its exact form: character
// first, then scan code, in upper-case hex.
struct Forms {
  const char* what;
  PcKey key;
  const char* plain;
  const char* shift;
  const char* ctrl;
  const char* alt;
};

// Ctrl keeps the low five bits of a letter or of a few signs: a is 61 and gives 01, and the ^ on
// key 6 is 5E and gives 1E. Alt gives character 00, often with the key's own scan code, but the
// digit row has a series of its own from 78 for 1 to 83 for =. Space gives the same pair in all
// four states, so its modifiers cannot be read back from the pair. With Num Lock on, Shift turns a
// keypad digit into its cursor key: 37 47 becomes 00 47.
TEST(PcKeys, EachKeyPlainShiftCtrlAndAlt) {
  const Forms cases[] = {
      {"a", TypingKey('a'), "61 1E", "41 1E", "01 1E", "00 1E"},
      {"z", TypingKey('z'), "7A 2C", "5A 2C", "1A 2C", "00 2C"},
      {"m", TypingKey('m'), "6D 32", "4D 32", "0D 32", "00 32"},
      {"1", TypingKey('1'), "31 02", "21 02", "none", "00 78"},
      {"2", TypingKey('2'), "32 03", "40 03", "00 03", "00 79"},
      {"6", TypingKey('6'), "36 07", "5E 07", "1E 07", "00 7D"},
      {"0", TypingKey('0'), "30 0B", "29 0B", "none", "00 81"},
      {"-", TypingKey('-'), "2D 0C", "5F 0C", "1F 0C", "00 82"},
      {"=", TypingKey('='), "3D 0D", "2B 0D", "none", "00 83"},
      {"[", TypingKey('['), "5B 1A", "7B 1A", "1B 1A", "00 1A"},
      {"]", TypingKey(']'), "5D 1B", "7D 1B", "1D 1B", "00 1B"},
      {";", TypingKey(';'), "3B 27", "3A 27", "none", "00 27"},
      {"'", TypingKey('\''), "27 28", "22 28", "none", "00 28"},
      {"`", TypingKey('`'), "60 29", "7E 29", "none", "00 29"},
      {"\\", TypingKey('\\'), "5C 2B", "7C 2B", "1C 2B", "00 2B"},
      {",", TypingKey(','), "2C 33", "3C 33", "none", "00 33"},
      {".", TypingKey('.'), "2E 34", "3E 34", "none", "00 34"},
      {"/", TypingKey('/'), "2F 35", "3F 35", "none", "00 35"},
      {"Space", TypingKey(' '), "20 39", "20 39", "20 39", "20 39"},
      {"Enter", PcKey::Enter, "0D 1C", "0D 1C", "0A 1C", "00 1C"},
      {"Tab", PcKey::Tab, "09 0F", "00 0F", "00 94", "00 A5"},
      {"Backspace", PcKey::Backspace, "08 0E", "08 0E", "7F 0E", "00 0E"},
      {"Esc", PcKey::Esc, "1B 01", "1B 01", "1B 01", "00 01"},
      {"Up", PcKey::Up, "00 48", "00 48", "00 8D", "00 98"},
      {"Down", PcKey::Down, "00 50", "00 50", "00 91", "00 A0"},
      {"Left", PcKey::Left, "00 4B", "00 4B", "00 73", "00 9B"},
      {"Right", PcKey::Right, "00 4D", "00 4D", "00 74", "00 9D"},
      {"Home", PcKey::Home, "00 47", "00 47", "00 77", "00 97"},
      {"End", PcKey::End, "00 4F", "00 4F", "00 75", "00 9F"},
      {"PgUp", PcKey::PageUp, "00 49", "00 49", "00 84", "00 99"},
      {"PgDn", PcKey::PageDown, "00 51", "00 51", "00 76", "00 A1"},
      {"Ins", PcKey::Insert, "00 52", "00 52", "00 92", "00 A2"},
      {"Del", PcKey::Delete, "00 53", "00 53", "00 93", "00 A3"},
      {"keypad 5, Num Lock off", PcKey::Center, "00 4C", "00 4C", "00 8F", "00 4C"},
      {"keypad 7, Num Lock on", PcKey::Kp7, "37 47", "00 47", "00 77", "none"},
      {"keypad 5, Num Lock on", PcKey::Kp5, "35 4C", "00 4C", "00 8F", "none"},
      {"keypad 0, Num Lock on", PcKey::Kp0, "30 52", "00 52", "00 92", "none"},
      {"keypad ., Num Lock on", PcKey::KpDecimal, "2E 53", "00 53", "00 93", "none"},
      {"keypad /", PcKey::KpDivide, "2F 35", "2F 35", "00 95", "00 A4"},
      {"keypad *", PcKey::KpMultiply, "2A 37", "2A 37", "00 96", "00 37"},
      {"keypad -", PcKey::KpMinus, "2D 4A", "2D 4A", "00 8E", "00 4A"},
      {"keypad +", PcKey::KpPlus, "2B 4E", "2B 4E", "00 90", "00 4E"},
      {"keypad Enter", PcKey::KpEnter, "0D 1C", "0D 1C", "0A 1C", "00 A6"},
      {"F1", FunctionKey(1), "00 3B", "00 54", "00 5E", "00 68"},
      {"F10", FunctionKey(10), "00 44", "00 5D", "00 67", "00 71"},
      {"F11", FunctionKey(11), "00 85", "00 87", "00 89", "00 8B"},
      {"F12", FunctionKey(12), "00 86", "00 88", "00 8A", "00 8C"},
  };
  for (const Forms& c : cases) {
    // The trace covers all four checks below and adds the key's name to a failure in any of them.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Show(PcKeyPair(c.key, kNoMods)), c.plain);
    EXPECT_EQ(Show(PcKeyPair(c.key, kShift)), c.shift);
    EXPECT_EQ(Show(PcKeyPair(c.key, kCtrl)), c.ctrl);
    EXPECT_EQ(Show(PcKeyPair(c.key, kAlt)), c.alt);
  }
}

// Two modifiers: Alt before Ctrl, Ctrl before Shift, as the PC does.
TEST(PcKeys, AltGoesBeforeCtrlAndCtrlBeforeShift) {
  // The result is the same as for Ctrl alone: x is 78, and its low five bits are 18.
  EXPECT_EQ(Show(PcKeyPair(TypingKey('x'), kCtrl | kShift)), "18 2D");
  EXPECT_EQ(Show(PcKeyPair(TypingKey('x'), kAlt | kShift)), "00 2D");
  EXPECT_EQ(Show(PcKeyPair(TypingKey('x'), kAlt | kCtrl)), "00 2D");
  // F1 to F10 run in step within each state, so F5 is four past F1: 5E + 4 = 62 with Ctrl, where
  // Shift would give 54 + 4 = 58.
  EXPECT_EQ(Show(PcKeyPair(FunctionKey(5), kCtrl | kShift)), "00 62");
  EXPECT_EQ(Show(PcKeyPair(PcKey::Up, kAlt | kCtrl | kShift)), "00 98");
  // The modifier that goes first also decides when it has no pair: there is no falling back to the
  // 21 02 that Shift alone gives.
  EXPECT_EQ(Show(PcKeyPair(TypingKey('1'), kCtrl | kShift)), "none");
  // Bits beyond the three change nothing.
  EXPECT_EQ(Show(PcKeyPair(TypingKey('a'), kCtrl | 0x40)), "01 1E");
}

// A lookup that finds no entry has to return an empty optional, not a pair of zeros. The casts try
// this with key numbers at the low and high ends of a byte.
TEST(PcKeys, NoKeysBeyondTheTable) {
  EXPECT_FALSE(PcKeyPair(TypingKey('A'), kNoMods));  // keys are named unshifted
  EXPECT_FALSE(PcKeyPair(TypingKey('!'), kNoMods));
  EXPECT_FALSE(PcKeyPair(static_cast<PcKey>(0x7F), kNoMods));
  EXPECT_FALSE(PcKeyPair(static_cast<PcKey>(0xFF), kNoMods));
  EXPECT_FALSE(PcKeyPair(static_cast<PcKey>(0), kNoMods));
}

// KeyOfCharacter and PcKeyPair have to be inverse to each other for printable ASCII. For example !
// leads to key 1 with Shift, and that key and modifier give 21 02, whose character is ! again.
TEST(PcKeys, CharactersAndScanCodesFindTheirKeys) {
  const struct {
    char c;
    char key;
    bool shift;
  } typed[] = {{'a', 'a', false}, {'A', 'a', true},  {'!', '1', true},  {'_', '-', true},
               {'"', '\'', true}, {'~', '`', true},  {'|', '\\', true}, {' ', ' ', false},
               {'?', '/', true},  {'{', '[', true}};
  for (const auto& t : typed) {
    std::optional<TypedKey> k = KeyOfCharacter(t.c);
    // ASSERT ends the test here, because the lines below read through the optional and must not do
    // so when it is empty.
    ASSERT_TRUE(k) << t.c;
    EXPECT_EQ(k->key, TypingKey(t.key)) << t.c;
    EXPECT_EQ(k->shift, t.shift) << t.c;
  }
  // Tab has a PcKey of its own and 7F comes from Ctrl with Backspace, so neither belongs to a
  // typing key.
  EXPECT_FALSE(KeyOfCharacter('\t'));
  EXPECT_FALSE(KeyOfCharacter('\x7f'));
  // Every printable ASCII character is typed by its key and gives itself.
  for (char c = 0x20; c < 0x7F; ++c) {
    std::optional<TypedKey> k = KeyOfCharacter(c);
    ASSERT_TRUE(k) << c;
    std::optional<KeyPair> p = PcKeyPair(k->key, k->shift ? kShift : kNoMods);
    ASSERT_TRUE(p) << c;
    EXPECT_EQ(p->ch, static_cast<uint8_t>(c));
  }
  // These are scan codes and not characters: 2D finds x although it is the character code of -,
  // and 0D finds = although it is that of Enter.
  EXPECT_EQ(TypingKeyOfScan(0x2D), TypingKey('x'));
  EXPECT_EQ(TypingKeyOfScan(0x0D), TypingKey('='));
  EXPECT_EQ(TypingKeyOfScan(0x39), TypingKey(' '));
  EXPECT_FALSE(TypingKeyOfScan(0x1C));  // Enter is no typing key
  EXPECT_FALSE(TypingKeyOfScan(0x00));
}

// The name is worked out from both bytes of the pair. Scan code 1E alone does not tell A, Shift-A
// and Ctrl-A apart; the characters 61, 41 and 01 do. In the same way 00 47 is Home and 37 47 is
// Keypad 7. Where several states share a pair the plain name is given: 00 4C also comes from Shift
// or Alt with keypad 5, yet reads "Keypad 5".
TEST(PcKeys, PairsAreNamedAsOnTheKeyCaps) {
  const struct {
    KeyPair pair;
    const char* name;
  } cases[] = {
      {{0x0A, 0x1C}, "Ctrl-Enter"},  {{0x00, 0x0F}, "Shift-Tab"},   {{0x00, 0x94}, "Ctrl-Tab"},
      {{0x7F, 0x0E}, "Ctrl-Backspace"}, {{0x00, 0x2D}, "Alt-X"},    {{0x00, 0x78}, "Alt-1"},
      {{0x61, 0x1E}, "A"},           {{0x41, 0x1E}, "Shift-A"},     {{0x01, 0x1E}, "Ctrl-A"},
      {{0x00, 0x62}, "Ctrl-F5"},     {{0x00, 0x58}, "Shift-F5"},    {{0x00, 0x6C}, "Alt-F5"},
      {{0x00, 0x8D}, "Ctrl-Up"},     {{0x00, 0x47}, "Home"},        {{0x37, 0x47}, "Keypad 7"},
      {{0x00, 0x4C}, "Keypad 5"},    {{0x00, 0xA6}, "Alt-Keypad Enter"},
      {{0x1B, 0x01}, "Esc"},         {{0x20, 0x39}, "Space"},       {{0x0D, 0x1C}, "Enter"},
      {{0x00, 0x03}, "Ctrl-2"},      {{0x2A, 0x37}, "Keypad *"},
      {{0x82, 0x00}, ""},            {{0x00, 0xFF}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PcKeyName(c.pair), c.name) << Show(c.pair);
}

}  // namespace
}  // namespace keb
