#include "platform/pc_keys.h"

namespace keb {

namespace {

// A typing key: the characters it types unshifted and with Shift on a US
// keyboard, its scan code, and the character it types with Ctrl (-1: none).
struct Typing {
  char plain, shifted;
  uint8_t scan;
  int ctrl;
};

constexpr Typing kTyping[] = {
    {'1', '!', 0x02, -1},   {'2', '@', 0x03, 0x00}, {'3', '#', 0x04, -1},  {'4', '$', 0x05, -1},
    {'5', '%', 0x06, -1},   {'6', '^', 0x07, 0x1E}, {'7', '&', 0x08, -1},  {'8', '*', 0x09, -1},
    {'9', '(', 0x0A, -1},   {'0', ')', 0x0B, -1},   {'-', '_', 0x0C, 0x1F}, {'=', '+', 0x0D, -1},
    {'q', 'Q', 0x10, 0x11}, {'w', 'W', 0x11, 0x17}, {'e', 'E', 0x12, 0x05}, {'r', 'R', 0x13, 0x12},
    {'t', 'T', 0x14, 0x14}, {'y', 'Y', 0x15, 0x19}, {'u', 'U', 0x16, 0x15}, {'i', 'I', 0x17, 0x09},
    {'o', 'O', 0x18, 0x0F}, {'p', 'P', 0x19, 0x10}, {'[', '{', 0x1A, 0x1B}, {']', '}', 0x1B, 0x1D},
    {'a', 'A', 0x1E, 0x01}, {'s', 'S', 0x1F, 0x13}, {'d', 'D', 0x20, 0x04}, {'f', 'F', 0x21, 0x06},
    {'g', 'G', 0x22, 0x07}, {'h', 'H', 0x23, 0x08}, {'j', 'J', 0x24, 0x0A}, {'k', 'K', 0x25, 0x0B},
    {'l', 'L', 0x26, 0x0C}, {';', ':', 0x27, -1},   {'\'', '"', 0x28, -1}, {'`', '~', 0x29, -1},
    {'\\', '|', 0x2B, 0x1C}, {'z', 'Z', 0x2C, 0x1A}, {'x', 'X', 0x2D, 0x18}, {'c', 'C', 0x2E, 0x03},
    {'v', 'V', 0x2F, 0x16}, {'b', 'B', 0x30, 0x02}, {'n', 'N', 0x31, 0x0E}, {'m', 'M', 0x32, 0x0D},
    {',', '<', 0x33, -1},   {'.', '>', 0x34, -1},   {'/', '?', 0x35, -1},  {' ', ' ', 0x39, 0x20},
};

const Typing* TypingOf(PcKey key) {
  for (const Typing& t : kTyping)
    if (static_cast<uint8_t>(t.plain) == static_cast<uint8_t>(key)) return &t;
  return nullptr;
}

// The other keys: the pair plain, with Shift, with Ctrl and with Alt; a
// pair of two zero bytes where the PC gives none.
struct Named {
  PcKey key;
  const char* name;
  KeyPair plain, shift, ctrl, alt;
};

constexpr KeyPair kNone{0, 0};
constexpr KeyPair Ext(uint8_t scan) { return KeyPair{0, scan}; }

constexpr Named kNamed[] = {
    {PcKey::Esc, "Esc", {0x1B, 0x01}, {0x1B, 0x01}, {0x1B, 0x01}, Ext(0x01)},
    {PcKey::Enter, "Enter", {0x0D, 0x1C}, {0x0D, 0x1C}, {0x0A, 0x1C}, Ext(0x1C)},
    {PcKey::Tab, "Tab", {0x09, 0x0F}, Ext(0x0F), Ext(0x94), Ext(0xA5)},
    {PcKey::Backspace, "Backspace", {0x08, 0x0E}, {0x08, 0x0E}, {0x7F, 0x0E}, Ext(0x0E)},
    {PcKey::Up, "Up", Ext(0x48), Ext(0x48), Ext(0x8D), Ext(0x98)},
    {PcKey::Down, "Down", Ext(0x50), Ext(0x50), Ext(0x91), Ext(0xA0)},
    {PcKey::Left, "Left", Ext(0x4B), Ext(0x4B), Ext(0x73), Ext(0x9B)},
    {PcKey::Right, "Right", Ext(0x4D), Ext(0x4D), Ext(0x74), Ext(0x9D)},
    {PcKey::Home, "Home", Ext(0x47), Ext(0x47), Ext(0x77), Ext(0x97)},
    {PcKey::End, "End", Ext(0x4F), Ext(0x4F), Ext(0x75), Ext(0x9F)},
    {PcKey::PageUp, "PgUp", Ext(0x49), Ext(0x49), Ext(0x84), Ext(0x99)},
    {PcKey::PageDown, "PgDn", Ext(0x51), Ext(0x51), Ext(0x76), Ext(0xA1)},
    {PcKey::Insert, "Ins", Ext(0x52), Ext(0x52), Ext(0x92), Ext(0xA2)},
    {PcKey::Delete, "Del", Ext(0x53), Ext(0x53), Ext(0x93), Ext(0xA3)},
    // With Alt the keypad 5 starts a character typed by its code; the
    // terminals and the console have always given its plain pair for it.
    {PcKey::Center, "Keypad 5", Ext(0x4C), Ext(0x4C), Ext(0x8F), Ext(0x4C)},
    {PcKey::F11, "F11", Ext(0x85), Ext(0x87), Ext(0x89), Ext(0x8B)},
    {PcKey::F12, "F12", Ext(0x86), Ext(0x88), Ext(0x8A), Ext(0x8C)},
    // Num Lock on: the digits; Shift gives the cursor key as Num Lock off
    // does, Ctrl the Ctrl cursor key, and Alt types by code (no pair).
    {PcKey::Kp7, "Keypad 7", {'7', 0x47}, Ext(0x47), Ext(0x77), kNone},
    {PcKey::Kp8, "Keypad 8", {'8', 0x48}, Ext(0x48), Ext(0x8D), kNone},
    {PcKey::Kp9, "Keypad 9", {'9', 0x49}, Ext(0x49), Ext(0x84), kNone},
    {PcKey::Kp4, "Keypad 4", {'4', 0x4B}, Ext(0x4B), Ext(0x73), kNone},
    {PcKey::Kp5, "Keypad 5", {'5', 0x4C}, Ext(0x4C), Ext(0x8F), kNone},
    {PcKey::Kp6, "Keypad 6", {'6', 0x4D}, Ext(0x4D), Ext(0x74), kNone},
    {PcKey::Kp1, "Keypad 1", {'1', 0x4F}, Ext(0x4F), Ext(0x75), kNone},
    {PcKey::Kp2, "Keypad 2", {'2', 0x50}, Ext(0x50), Ext(0x91), kNone},
    {PcKey::Kp3, "Keypad 3", {'3', 0x51}, Ext(0x51), Ext(0x76), kNone},
    {PcKey::Kp0, "Keypad 0", {'0', 0x52}, Ext(0x52), Ext(0x92), kNone},
    {PcKey::KpDecimal, "Keypad .", {'.', 0x53}, Ext(0x53), Ext(0x93), kNone},
    {PcKey::KpDivide, "Keypad /", {'/', 0x35}, {'/', 0x35}, Ext(0x95), Ext(0xA4)},
    {PcKey::KpMultiply, "Keypad *", {'*', 0x37}, {'*', 0x37}, Ext(0x96), Ext(0x37)},
    {PcKey::KpMinus, "Keypad -", {'-', 0x4A}, {'-', 0x4A}, Ext(0x8E), Ext(0x4A)},
    {PcKey::KpPlus, "Keypad +", {'+', 0x4E}, {'+', 0x4E}, Ext(0x90), Ext(0x4E)},
    {PcKey::KpEnter, "Keypad Enter", {0x0D, 0x1C}, {0x0D, 0x1C}, {0x0A, 0x1C}, Ext(0xA6)},
};

const char* const kFunctionNames[] = {"F1", "F2", "F3", "F4", "F5",
                                      "F6", "F7", "F8", "F9", "F10"};

// F1 to F10: scan codes 3Bh up, Shift 54h up, Ctrl 5Eh up, Alt 68h up.
std::optional<Named> NamedOf(PcKey key) {
  const int k = static_cast<int>(key);
  if (k >= static_cast<int>(PcKey::F1) && k <= static_cast<int>(PcKey::F10)) {
    const int f = k - static_cast<int>(PcKey::F1);
    auto at = [f](int first) { return Ext(static_cast<uint8_t>(first + f)); };
    return Named{key, kFunctionNames[f], at(0x3B), at(0x54), at(0x5E), at(0x68)};
  }
  for (const Named& n : kNamed)
    if (n.key == key) return n;
  return std::nullopt;
}

bool IsNone(KeyPair p) { return p.ch == 0 && p.scan == 0; }

}  // namespace

std::optional<KeyPair> PcKeyPair(PcKey key, unsigned modifiers) {
  const bool shift = modifiers & kPcShift;
  const bool ctrl = modifiers & kPcCtrl;
  const bool alt = modifiers & kPcAlt;
  if (const Typing* t = TypingOf(key)) {
    if (alt) {
      if (t->plain == ' ') return KeyPair{0x20, t->scan};
      // The top row has Alt scan codes of its own: Alt-1 78h ... Alt-= 83h.
      if (t->scan >= 0x02 && t->scan <= 0x0D) return Ext(static_cast<uint8_t>(t->scan + 0x76));
      return Ext(t->scan);
    }
    if (ctrl) {
      if (t->ctrl < 0) return std::nullopt;
      return KeyPair{static_cast<uint8_t>(t->ctrl), t->scan};
    }
    return KeyPair{static_cast<uint8_t>(shift ? t->shifted : t->plain), t->scan};
  }
  std::optional<Named> n = NamedOf(key);
  if (!n) return std::nullopt;
  const KeyPair p = alt ? n->alt : ctrl ? n->ctrl : shift ? n->shift : n->plain;
  if (IsNone(p)) return std::nullopt;
  return p;
}

std::optional<TypedKey> KeyOfCharacter(char c) {
  for (const Typing& t : kTyping) {
    if (t.plain == c) return TypedKey{TypingKey(t.plain), false};
    if (t.shifted == c) return TypedKey{TypingKey(t.plain), true};
  }
  return std::nullopt;
}

std::optional<PcKey> TypingKeyOfScan(uint8_t scan) {
  for (const Typing& t : kTyping)
    if (t.scan == scan) return TypingKey(t.plain);
  return std::nullopt;
}

std::string PcKeyName(KeyPair pair) {
  // The plainest form first, so a pair two forms share gets the simpler name.
  static constexpr unsigned kForms[] = {0, kPcShift, kPcCtrl, kPcAlt};
  static constexpr const char* kPrefix[] = {"", "Shift-", "Ctrl-", "Alt-"};
  auto same = [](std::optional<KeyPair> p, KeyPair q) {
    return p && p->ch == q.ch && p->scan == q.scan;
  };
  for (int f = 0; f < 4; ++f) {
    for (const Typing& t : kTyping) {
      if (!same(PcKeyPair(TypingKey(t.plain), kForms[f]), pair)) continue;
      std::string cap = t.plain == ' ' ? "Space" : std::string(1, t.plain);
      if (t.plain >= 'a' && t.plain <= 'z') cap[0] = static_cast<char>(t.plain - 'a' + 'A');
      return kPrefix[f] + cap;
    }
    for (int k = static_cast<int>(PcKey::Esc); k <= static_cast<int>(PcKey::Last); ++k) {
      const auto key = static_cast<PcKey>(k);
      if (same(PcKeyPair(key, kForms[f]), pair)) return kPrefix[f] + std::string(NamedOf(key)->name);
    }
  }
  return {};
}

}  // namespace keb
