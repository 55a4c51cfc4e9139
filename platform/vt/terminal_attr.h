// PC colour attributes as terminal SGR sequences.
//
// An attribute byte holds the foreground in bits 0-3 (bit 3 bright), the
// background in bits 4-6 and blink in bit 7. Terminals number the eight base
// colours in the other bit order (red and blue swapped), so every colour goes
// through PcToAnsiColour first. Bright foregrounds use the aixterm codes
// 90-97, which keeps them independent of the bold attribute. In the 256 and
// truecolor modes each colour is named by its xterm index or its VGA value
// instead (see colour_mode.h); blink is SGR 5 in every mode. In the
// monochrome mode no colour is sent: a light-grey background is reverse
// video (7), intensity bold (1), foreground 1 on background 0 underline (4),
// and attributes that look the same there need no change.
#pragma once

#include <cstdint>
#include <string>

#include "platform/colour_mode.h"

namespace keb {

// The terminal's number (0-7) of a PC colour 0-7.
int PcToAnsiColour(int pc);

// The complete SGR sequence for an attribute, starting from a reset, so it is
// right whatever the terminal had before: ESC [ 0 ; fg ; bg [; 5] m.
std::string SgrFor(uint8_t attr, ColourMode mode = ColourMode::ANSI_16);

// Appends the shortest sequence taking the terminal from attribute `from`
// (-1: unknown) to `to`; nothing when they are equal.
void AppendSgrChange(std::string& out, int from, uint8_t to,
                     ColourMode mode = ColourMode::ANSI_16);

}  // namespace keb
