// The message colour line of CONFIG.KEB: its letters, and its reader.
#pragma once

#include <cstdint>
#include <string>

namespace keb {

class HostFiles;

// Colour number of a letter, 0 for anything else.
int LetterToAttribute(int ch);
// Letter of a colour number, 0 for 0, 8 and anything outside 1..15.
uint8_t AttributeToLetter(int colour);
// Fills colours[7] from the last colour line of CONFIG.KEB in the current
// directory; keeps them when there is no such file. False when the file is
// there but could not be opened or read to its end: the colours are then
// kept too, and *reason (when given) is the host's reason.
bool ReadColourLine(HostFiles& files, uint16_t colours[7], std::string* reason = nullptr);

}  // namespace keb
