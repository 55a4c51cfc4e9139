// What a monochrome adapter shows of a PC attribute: reverse video for
// background 7, intensity for a bright foreground, underline for blue on
// black, and blink. Every back end's monochrome mode shows these and nothing
// of the colours.
#pragma once

#include <cstdint>

namespace keb {

enum : int { MONO_BOLD = 1, MONO_UNDERLINE = 2, MONO_BLINK = 4, MONO_REVERSE = 8 };

constexpr int MonochromeLook(int attr) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  int look = 0;
  if (bg == 7) look |= MONO_REVERSE;
  if (fg & 0x08) look |= MONO_BOLD;
  if ((fg & 0x07) == 1 && bg == 0) look |= MONO_UNDERLINE;
  if (attr & 0x80) look |= MONO_BLINK;
  return look;
}

}  // namespace keb
