// The message colour line of CONFIG.KEB: its letters, and its reader.
#pragma once

#include <cstdint>

namespace keb {

class HostFiles;

// Colour number of a letter, 0 for anything else.
int LetterToAttribute(int ch);
// Letter of a colour number, 0 for 0, 8 and anything outside 1..15.
uint8_t AttributeToLetter(int colour);
// Fills colours[7] from the last colour line of CONFIG.KEB in the current
// directory; keeps them when the file cannot be opened.
void ReadColourLine(HostFiles& files, uint16_t colours[7]);

}  // namespace keb
