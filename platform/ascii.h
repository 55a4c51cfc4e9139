// Character classes of plain ASCII, whatever the locale: the date and time
// texts and the locale's formats are parsed by these, not by <cctype>.
#pragma once

namespace keb {

constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace keb
