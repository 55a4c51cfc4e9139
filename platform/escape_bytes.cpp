#include "platform/escape_bytes.h"

#include <cstddef>

namespace keb {

namespace {

// The length of the well-formed UTF-8 sequence of a printable character at
// the start of `s`, or 0 when there is none.
std::size_t PrintableSequence(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  std::size_t length;
  char32_t cp;
  char32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07, least = 0x10000;
  } else {
    return 0;  // ASCII, a continuation byte, or a lead that is never valid
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  // The C1 controls: U+009B alone is a whole control sequence introducer
  // to many terminals.
  if (cp <= 0x9F) return 0;
  return length;
}

}  // namespace

std::string EscapeBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char ch = static_cast<unsigned char>(bytes[i]);
    if (ch >= 0x20 && ch < 0x7F) {
      out += static_cast<char>(ch);
      ++i;
      continue;
    }
    if (std::size_t n = ch >= 0x80 ? PrintableSequence(bytes.substr(i)) : 0) {
      out.append(bytes.substr(i, n));
      i += n;
      continue;
    }
    // One byte at a time, so a valid character right after a broken one
    // still shows as itself.
    out += "\\x";
    out += kHex[ch >> 4];
    out += kHex[ch & 0x0F];
    ++i;
  }
  return out;
}

}  // namespace keb
