#include "platform/windows/console_keys.h"

#include "platform/cp437.h"

namespace keb {

namespace {

// The scan codes of a cursor, editing or function key: plain, with Shift,
// with Ctrl and with Alt (0 where the PC has no such key).
struct NavScans {
  uint8_t plain, shift, ctrl, alt;
};

std::optional<NavScans> NavScansOf(WORD vk) {
  switch (vk) {
    case VK_UP:
      return NavScans{0x48, 0x48, 0x8D, 0x98};
    case VK_DOWN:
      return NavScans{0x50, 0x50, 0x91, 0xA0};
    case VK_LEFT:
      return NavScans{0x4B, 0x4B, 0x73, 0x9B};
    case VK_RIGHT:
      return NavScans{0x4D, 0x4D, 0x74, 0x9D};
    case VK_HOME:
      return NavScans{0x47, 0x47, 0x77, 0x97};
    case VK_END:
      return NavScans{0x4F, 0x4F, 0x75, 0x9F};
    case VK_PRIOR:
      return NavScans{0x49, 0x49, 0x84, 0x99};
    case VK_NEXT:
      return NavScans{0x51, 0x51, 0x76, 0xA1};
    case VK_INSERT:
      return NavScans{0x52, 0x52, 0x92, 0xA2};
    case VK_DELETE:
      return NavScans{0x53, 0x53, 0x93, 0xA3};
    case VK_CLEAR:
      return NavScans{0x4C, 0x4C, 0x8F, 0x00};
    case VK_F11:
      return NavScans{0x85, 0x87, 0x89, 0x8B};
    case VK_F12:
      return NavScans{0x86, 0x88, 0x8A, 0x8C};
    default:
      break;
  }
  if (vk >= VK_F1 && vk <= VK_F10) {
    const int f = vk - VK_F1;
    return NavScans{static_cast<uint8_t>(0x3B + f), static_cast<uint8_t>(0x54 + f),
                    static_cast<uint8_t>(0x5E + f), static_cast<uint8_t>(0x68 + f)};
  }
  return std::nullopt;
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

  // Cursor and editing keys (the keypad's too, with Num Lock off: then they
  // type no character) and the function keys.
  if (std::optional<NavScans> s = NavScansOf(key.wVirtualKeyCode); s && (ch == 0 || alt)) {
    const uint8_t pc = alt ? s->alt : ctrl ? s->ctrl : shift ? s->shift : s->plain;
    return KeyPair{0, pc ? pc : s->plain};
  }
  switch (key.wVirtualKeyCode) {
    case VK_ESCAPE:
      return KeyPair{0x1B, 0x01};
    case VK_RETURN:
      return KeyPair{static_cast<uint8_t>(ctrl ? 0x0A : 0x0D), 0x1C};
    case VK_BACK:
      return KeyPair{static_cast<uint8_t>(ctrl ? 0x7F : 0x08), 0x0E};
    case VK_TAB:
      return KeyPair{static_cast<uint8_t>(shift ? 0x00 : 0x09), 0x0F};
    default:
      break;
  }
  if (alt && !altGr) {
    // Alt with a letter, digit or punctuation key: character 0, the key's
    // scan code; the top row has Alt codes of its own (Alt-1 78h ... Alt-= 83h).
    if (scan == 0x39) return KeyPair{0x20, scan};
    if (scan >= 0x02 && scan <= 0x0D) return KeyPair{0, static_cast<uint8_t>(scan + 0x76)};
    if (scan != 0) return KeyPair{0, scan};
    return std::nullopt;
  }
  if (ctrl && !altGr && ch == 0) {
    // Ctrl-2 (Ctrl-@) is the PC's NUL key; other Ctrl keys without a
    // character give nothing.
    if (key.wVirtualKeyCode == '2') return KeyPair{0x00, 0x03};
    return std::nullopt;
  }
  if (ch == 0 || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
  if (ch < 0x20) return KeyPair{static_cast<uint8_t>(ch), scan};
  const int byte = UnicodeToCp437(ch);
  if (byte < 0) return std::nullopt;
  return KeyPair{static_cast<uint8_t>(byte), scan};
}

}  // namespace keb
