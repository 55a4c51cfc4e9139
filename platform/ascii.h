// Character classes of plain ASCII, whatever the locale: the date and time
// texts and the locale's formats are parsed by these, not by <cctype>.
#pragma once

namespace keb {

constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the first n bytes of a and b are the same letters in either case;
// a zero byte ends both texts (a shorter text differs).
constexpr bool AsciiCaseEqualN(const char* a, const char* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    if (a[i] == '\0') return true;
  }
  return true;
}

}  // namespace keb
