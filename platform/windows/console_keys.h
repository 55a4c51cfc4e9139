// Console key events as the PC keyboard gives them: a character code and a
// scan code, the character 0 for extended keys (cursor, editing and function
// keys, and Alt with a letter or digit).
#pragma once

#include <windows.h>

#include <optional>

#include "platform/keyboard_source.h"

namespace keb {

// The pair one press of the key gives, or nothing for a release, a key that
// types nothing on a PC (Shift, Ctrl, Alt, the locks, the Windows keys) or a
// character code page 437 does not have.
std::optional<KeyPair> PcKeyOf(const KEY_EVENT_RECORD& key);

}  // namespace keb
