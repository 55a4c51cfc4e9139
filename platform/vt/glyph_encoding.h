// The bytes that show each CP437 glyph in a character set (character_set.h),
// built once at start-up from the set and the terminal's alternate character
// set.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/character_set.h"

namespace keb {

struct AlternateCharacterSet {
  std::string acsc;   // pairs: a VT100 name, the byte that shows it
  std::string smacs;  // enter
  std::string rmacs;  // leave
  std::string enacs;  // enable (sent once per full repaint)
};

class GlyphEncoding {
 public:
  struct Glyph {
    char bytes[4] = {};
    uint8_t length = 0;
    bool alternate = false;  // sent inside smacs ... rmacs
  };

  // UTF-8, as the back end has always sent.
  GlyphEncoding() : GlyphEncoding(CharacterSet::UTF8, {}) {}
  GlyphEncoding(CharacterSet set, AlternateCharacterSet acs);

  const Glyph& operator[](uint8_t ch) const { return table_[ch]; }
  std::string_view Bytes(uint8_t ch) const { return {table_[ch].bytes, table_[ch].length}; }
  bool usesAlternateSet() const { return usesAlternate_; }
  const AlternateCharacterSet& alternateSet() const { return acs_; }
  CharacterSet set() const { return set_; }

 private:
  CharacterSet set_;
  AlternateCharacterSet acs_;
  bool usesAlternate_ = false;
  std::array<Glyph, 256> table_{};
};

// The nearest ASCII character (20h-7Eh) to a CP437 glyph: frames as + - |,
// shades and blocks as #, accented letters as the letter, arrows as ^ v < >,
// anything else as ?.
char NearestAscii(uint8_t ch);

// The VT100 alternate-set name ("acsc" key) of a CP437 frame, line or shade
// glyph, or 0 for any other glyph. Double lines are named as the single ones.
char AlternateName(uint8_t ch);

}  // namespace keb
