#include "platform/windows/console_keys.h"

#include "platform/cp437.h"
#include "platform/pc_keys.h"

namespace keb {

namespace {

// The keys the console names by their virtual key code alone: cursor,
// editing and function keys (the keypad's too, with Num Lock off: then they
// type no character), and the keypad with Num Lock on.
std::optional<PcKey> NamedKeyOf(WORD vk) {
  switch (vk) {
    case VK_UP: return PcKey::Up;
    case VK_DOWN: return PcKey::Down;
    case VK_LEFT: return PcKey::Left;
    case VK_RIGHT: return PcKey::Right;
    case VK_HOME: return PcKey::Home;
    case VK_END: return PcKey::End;
    case VK_PRIOR: return PcKey::PageUp;
    case VK_NEXT: return PcKey::PageDown;
    case VK_INSERT: return PcKey::Insert;
    case VK_DELETE: return PcKey::Delete;
    case VK_CLEAR: return PcKey::Center;
    case VK_DECIMAL: return PcKey::KpDecimal;
    case VK_DIVIDE: return PcKey::KpDivide;
    case VK_MULTIPLY: return PcKey::KpMultiply;
    case VK_SUBTRACT: return PcKey::KpMinus;
    case VK_ADD: return PcKey::KpPlus;
    default: break;
  }
  if (vk >= VK_F1 && vk <= VK_F12) return FunctionKey(vk - VK_F1 + 1);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
    return static_cast<PcKey>(static_cast<int>(PcKey::Kp0) + (vk - VK_NUMPAD0));
  return std::nullopt;
}

bool IsCursorOrFunction(PcKey k) {
  return k >= PcKey::Up && k <= PcKey::F12;
}

bool IsModifierOnly(WORD vk) {
  switch (vk) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<KeyPair> PcKeyOf(const KEY_EVENT_RECORD& key) {
  if (!key.bKeyDown || IsModifierOnly(key.wVirtualKeyCode)) return std::nullopt;
  const DWORD state = key.dwControlKeyState;
  const bool shift = state & SHIFT_PRESSED;
  const bool ctrl = state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED);
  const bool alt = state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED);
  // AltGr arrives as right Alt with left Ctrl, and types a character.
  const bool altGr = (state & RIGHT_ALT_PRESSED) && (state & LEFT_CTRL_PRESSED);
  const auto scan = static_cast<uint8_t>(key.wVirtualScanCode);
  const WCHAR ch = key.uChar.UnicodeChar;

  const unsigned mods = (shift ? kPcShift : 0) | (ctrl ? kPcCtrl : 0) | (alt ? kPcAlt : 0);

  // Cursor, editing and function keys go by their key when they type
  // nothing (or with Alt); the keypad's digits and operators when Ctrl or
  // Alt is held, else they type their character below.
  if (std::optional<PcKey> k = NamedKeyOf(key.wVirtualKeyCode)) {
    if (IsCursorOrFunction(*k) ? (ch == 0 || alt) : ((ctrl || alt) && !altGr))
      return PcKeyPair(*k, mods);
  }
  switch (key.wVirtualKeyCode) {
    case VK_ESCAPE:
      return PcKeyPair(PcKey::Esc, mods);
    case VK_RETURN:
      return PcKeyPair((state & ENHANCED_KEY) ? PcKey::KpEnter : PcKey::Enter, mods);
    case VK_BACK:
      return PcKeyPair(PcKey::Backspace, mods);
    case VK_TAB:
      return PcKeyPair(PcKey::Tab, mods);
    default:
      break;
  }
  if (alt && !altGr) {
    // Alt with a letter, digit or punctuation key: the key (known by its
    // scan code) with Alt.
    if (std::optional<PcKey> k = TypingKeyOfScan(scan)) return PcKeyPair(*k, mods);
    return std::nullopt;
  }
  if (ctrl && !altGr && ch == 0) {
    // A Ctrl key the console gives no character for: Ctrl-2 (Ctrl-@) is the
    // PC's NUL key, Ctrl-6 and Ctrl-- have theirs; the others give nothing.
    if (std::optional<PcKey> k = TypingKeyOfScan(scan)) return PcKeyPair(*k, mods);
    return std::nullopt;
  }
  if (ch == 0 || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
  if (ch < 0x20) return KeyPair{static_cast<uint8_t>(ch), scan};
  const int byte = UnicodeToCp437(ch);
  if (byte < 0) return std::nullopt;
  return KeyPair{static_cast<uint8_t>(byte), scan};
}

}  // namespace keb
