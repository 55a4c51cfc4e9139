/*
 * Copies text byte by byte, so a multi-byte character becomes several escapes.
 */
#include "platform/printable_ascii.h"

namespace keb {

std::string PrintableAscii(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Unsigned, so that byte E9h indexes kHex at 14 and 9, not below zero.
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

}  // namespace keb
