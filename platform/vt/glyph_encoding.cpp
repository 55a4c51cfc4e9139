#include "platform/vt/glyph_encoding.h"

#include <cstring>

#include "platform/cp437.h"

namespace keb {

namespace {

// 00h-1Fh.
constexpr char kLowAscii[33] = " ??????.#o#????*><|!?\?-|^v><+-^v";

// 80h-9Fh.
constexpr char kHighAscii[33] =
    "CueaaaaceeeiiiAA"
    "E??ooouuyOU????f";

// The frame and shade glyphs B0h-DAh by VT100 alternate-set name: a is the
// checkerboard, x and q the vertical and horizontal lines, l k m j the
// corners, t u v w the tees, n the cross.
constexpr char kLineNames[] = "aaaxuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";

// What the PC glyphs below 20h and 7Fh become in the CP437 set: a PC glyph
// from 80h up that looks like them, or their nearest ASCII.
uint8_t Cp437Stand(uint8_t ch) {
  switch (ch) {
    case 0x07:
      return 0xF9;  // bullet: the bullet operator
    case 0x08:      // inverse bullet and circle: a block
    case 0x0A:
      return 0xDB;
    case 0x16:
      return 0xFE;  // black rectangle: the black square
    case 0x1C:
      return 0xC0;  // right angle: the corner
    default:
      return static_cast<uint8_t>(NearestAscii(ch));
  }
}

}  // namespace

char AlternateName(uint8_t ch) {
  if (ch < 0xB0 || ch > 0xDA) return 0;
  return kLineNames[ch - 0xB0];
}

char NearestAscii(uint8_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<char>(ch);
  if (ch < 0x20) return kLowAscii[ch];
  if (ch == 0x7F) return '?';
  if (char name = AlternateName(ch)) {
    if (name == 'a') return '#';
    if (name == 'q') return '-';
    if (name == 'x') return '|';
    return '+';
  }
  if (ch >= 0xDB && ch <= 0xDF) return '#';  // blocks
  if (ch < 0xA0) return kHighAscii[ch - 0x80];
  if (ch < 0xB0) {
    static constexpr char kA0[17] = "aiounN??????????";
    switch (ch) {
      case 0xAD:
        return '!';
      case 0xAE:
        return '<';
      case 0xAF:
        return '>';
      default:
        return kA0[ch - 0xA0];
    }
  }
  switch (ch) {
    case 0xF0:
      return '=';
    case 0xF2:
      return '>';
    case 0xF3:
      return '<';
    case 0xF6:
      return '/';
    case 0xF7:
      return '~';
    case 0xF9:
    case 0xFA:
      return '.';
    case 0xFC:
      return 'n';
    case 0xFD:
      return '2';
    case 0xFE:
      return '#';
    case 0xFF:
      return ' ';  // no-break space
    default:
      return '?';
  }
}

GlyphEncoding::GlyphEncoding(CharacterSet set, AlternateCharacterSet acs)
    : set_(set), acs_(std::move(acs)) {
  // The terminal's byte for each VT100 name it has, printable ASCII only.
  char shows[128] = {};
  // Entering the set is only of use with a way back out of it.
  if (set == CharacterSet::ACS && !acs_.smacs.empty() && !acs_.rmacs.empty()) {
    for (std::size_t i = 0; i + 1 < acs_.acsc.size(); i += 2) {
      auto name = static_cast<unsigned char>(acs_.acsc[i]);
      auto byte = static_cast<unsigned char>(acs_.acsc[i + 1]);
      if (name < 0x80 && byte >= 0x20 && byte < 0x7F) shows[name] = static_cast<char>(byte);
    }
  }
  for (int b = 0; b < 256; ++b) {
    const auto ch = static_cast<uint8_t>(b);
    Glyph& g = table_[b];
    auto one = [&g](char c) {
      g.bytes[0] = c;
      g.length = 1;
    };
    switch (set) {
      case CharacterSet::UTF8: {
        const char* utf8 = Cp437ToUtf8(ch);
        g.length = static_cast<uint8_t>(std::strlen(utf8));
        std::memcpy(g.bytes, utf8, g.length);
        break;
      }
      case CharacterSet::CP437:
        one(static_cast<char>(ch >= 0x20 && ch != 0x7F ? ch : Cp437Stand(ch)));
        break;
      case CharacterSet::ACS: {
        // The byte the terminal's set shows for a name (0: none).
        auto shown = [&shows](char n) { return shows[static_cast<unsigned char>(n)]; };
        char name = AlternateName(ch);
        // The light shade is the board where the set has one.
        if (ch == 0xB0 && shown('h')) name = 'h';
        if (name == 'a' && !shown('a') && shown('h')) name = 'h';
        if (name && shown(name)) {
          one(shown(name));
          g.alternate = true;
          usesAlternate_ = true;
        } else {
          one(NearestAscii(ch));
        }
        break;
      }
      case CharacterSet::ASCII:
        one(NearestAscii(ch));
        break;
    }
  }
}

}  // namespace keb
