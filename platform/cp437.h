// Code page 437: every byte's PC glyph as Unicode, and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace keb {

// The glyph of a CP437 byte as a Unicode code point (0x00 and 0x20 are blanks;
// 0x01-0x1F and 0x7F are the PC's symbols, never control characters).
char32_t Cp437ToUnicode(uint8_t byte);
// The UTF-8 form of that glyph (1 to 3 bytes, NUL-terminated).
const char* Cp437ToUtf8(uint8_t byte);
// The CP437 byte that shows a code point, or -1 when the code page has none.
// Printable ASCII maps to itself; control code points are not mapped.
int UnicodeToCp437(char32_t cp);

// Decodes one UTF-8 sequence from s at *pos; returns the code point and moves
// *pos past it, or returns -1 (and moves one byte) on a malformed sequence.
long DecodeUtf8(std::string_view s, std::size_t* pos);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace keb
