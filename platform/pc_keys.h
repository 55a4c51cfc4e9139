// The keys of an enhanced PC keyboard and the character/scan-code pair each
// gives with Shift, Ctrl or Alt held, as the BIOS reports them. Every back
// end turns what its host tells about a key into a PcKey and modifiers and
// asks this one table for the pair; a combination the PC gives no pair for
// gives no key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/keyboard_source.h"

namespace keb {

// Modifier bits, counted as terminals count them (one less than their
// modifier parameter): 1 Shift, 2 Alt, 4 Ctrl.
inline constexpr unsigned kPcShift = 1;
inline constexpr unsigned kPcAlt = 2;
inline constexpr unsigned kPcCtrl = 4;

// The typing keys are named by the character they type unshifted on a US
// keyboard ('a' to 'z', '0' to '9', '-', '=', '[', ']', ';', '\'', '`',
// '\\', ',', '.', '/', ' '); TypingKey makes one. The other keys follow.
// The keypad's cursor keys with Num Lock off are the cursor keys (the PC
// gives the same pairs); Kp0 to Kp9 and KpDecimal are the keypad with Num
// Lock on, Center its 5 with Num Lock off.
enum class PcKey : uint8_t {
  Esc = 0x80, Enter, Tab, Backspace,
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete, Center,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Kp0, Kp1, Kp2, Kp3, Kp4, Kp5, Kp6, Kp7, Kp8, Kp9, KpDecimal,
  KpDivide, KpMultiply, KpMinus, KpPlus, KpEnter,
  Last = KpEnter,
};

constexpr PcKey TypingKey(char unshifted) { return static_cast<PcKey>(unshifted); }
constexpr PcKey FunctionKey(int n) {  // n: 1 to 12
  return static_cast<PcKey>(static_cast<int>(PcKey::F1) + n - 1);
}

// The pair the key gives with the modifiers held (kPc... bits; other
// bits are ignored), or nothing. Alt goes before Ctrl, Ctrl before Shift,
// as on the PC. Nothing for a PcKey that is no key of the table.
std::optional<KeyPair> PcKeyPair(PcKey key, unsigned modifiers);

// The key that types a printable ASCII character on a US keyboard, and
// whether Shift is needed for it ('A' is 'a' with Shift, '!' is '1').
struct TypedKey {
  PcKey key;
  bool shift;
};
std::optional<TypedKey> KeyOfCharacter(char c);

// The typing key with that PC scan code (the console reports it), or nothing.
std::optional<PcKey> TypingKeyOfScan(uint8_t scan);

// The key and modifiers that give the pair, named as on the key caps:
// "Ctrl-Enter", "Alt-X", "Shift-F5", "Keypad 7", "A" (the plainest form
// first). Empty when no key of the table gives it.
std::string PcKeyName(KeyPair pair);

}  // namespace keb
