// A terminfo string as terminfo's own output routine sends it.
//
// Strings in an entry may carry padding, "$<" a delay in milliseconds ">"
// (a decimal fraction, "*" per line affected and "/" for a mandatory delay
// allowed), which the output routine turns into a pause or pad characters
// and never sends as text. The program sends the strings itself and needs no
// pause (nor, with no line speed known, would pad characters be sent), so
// the padding is dropped, exactly where the output routine would take it:
// a "$<" that does not start a delay ("$<x>", one with no ">" after it)
// stays text, as it would go out there too.
#pragma once

#include <string>
#include <string_view>

namespace keb {

std::string WithoutPadding(std::string_view capability);

}  // namespace keb
