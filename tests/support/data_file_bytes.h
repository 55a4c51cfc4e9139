// Library data files built byte by byte, for tests that need a file of an
// exact shape (a section cut short, a bad count, an offset past the end).
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/data_file_layout.h"
#include "screenlib/core/types.h"

namespace keb::testbytes {

inline void Put16(std::string& s, std::size_t at, uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

inline void Put32(std::string& s, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Banner, 1Ah, magic, type, major, minor.
inline std::string Header(int type, int major, int minor, const std::string& banner = "Test\r\n") {
  std::string h = banner;
  h += static_cast<char>(kHeaderEndOfText);
  h.append(reinterpret_cast<const char*>(kHeaderMagic), sizeof kHeaderMagic);
  h += static_cast<char>(type);
  h += static_cast<char>(major);
  h += static_cast<char>(minor);
  return h;
}

// Where each section of a built overlay file starts (file positions).
struct OverlayLayout {
  std::size_t base = 0, palette = 0, second = 0, keys = 0, chars = 0, strings = 0,
              entries = 0, code = 0, end = 0;
};

// An overlay resource file: sections laid out one after another in
// directory order, each filled with a recognisable pattern.
struct OverlayBytes {
  int type = FILE_TYPE_OVERLAY, major = kOverlayMajor, minor = kOverlayMinor;
  std::vector<PaletteEntry> first = {{{0x07, 0x0F, 0x70, 0x87, 0x8F, 0xF0}}};
  std::vector<PaletteEntry> second = {{{0x1E, 0x1F, 0x71, 0x9E, 0x9F, 0xF1}},
                                      {{0x2A, 0x2B, 0x4C, 0xAA, 0xAB, 0xCC}}};
  std::vector<std::string> labels = {"Esc", "Alt-X", "F1"};
  // When set, the string block verbatim instead of the labels.
  std::string rawStrings;
  bool useRawStrings = false;
  std::string code = std::string("\x90\x90\xC3\xCB", 4);

  std::string Build(OverlayLayout* layout = nullptr) const {
    OverlayLayout l;
    std::string f = Header(type, major, minor, "Overlay\r\n");
    l.base = f.size();
    f.append(kOverlayDirectorySize, '\0');
    l.palette = f.size();
    f += static_cast<char>(first.size());
    for (const PaletteEntry& e : first) f.append(reinterpret_cast<const char*>(e.attr), kPaletteEntrySize);
    l.second = f.size();
    f += static_cast<char>(second.size());
    for (const PaletteEntry& e : second) f.append(reinterpret_cast<const char*>(e.attr), kPaletteEntrySize);
    l.keys = f.size();
    for (int i = 0; i < kKeyTableSize; ++i) f += static_cast<char>(i * 7 + 1);
    l.chars = f.size();
    for (int i = 0; i < kDisplayCharCount; ++i) f += static_cast<char>(0xB0 + i);
    l.strings = f.size();
    std::string block = rawStrings;
    if (!useRawStrings) {
      block.clear();
      for (const std::string& s : labels) block += s + '\0';
      block += '\0';
    }
    f += block;
    l.entries = f.size();
    f.append(kDriverEntriesSize, '\0');
    for (int i = 0; i < kDriverEntryCount; ++i)
      Put16(f, l.entries + kDriverEntrySize * i, static_cast<uint16_t>(0x100 + i));
    l.code = f.size();
    f += code;
    l.end = f.size();
    const std::size_t starts[kOverlayDirectoryWords] = {l.palette, l.keys, l.chars, l.strings,
                                                        block.size(), l.entries, l.code, code.size()};
    for (int i = 0; i < kOverlayDirectoryWords; ++i) {
      bool size = i == 4 || i == 7;
      Put16(f, l.base + 2 * i, static_cast<uint16_t>(size ? starts[i] : starts[i] - l.base));
    }
    if (layout) *layout = l;
    return f;
  }
};

// A message library: an index of entries 0..last and the texts after it.
// An index entry without a text stays 0.
struct MessageBytes {
  int type = FILE_TYPE_MESSAGES, major = kMessagesMajor, minor = kMessagesMinor;
  std::map<int, std::string> texts;  // index -> text (a zero byte is added)
  int lastIndex = -1;                // index entries beyond the texts

  std::string Build(std::size_t* base = nullptr) const {
    std::string f = Header(type, major, minor, "Messages\r\n");
    std::size_t b = f.size();
    int last = lastIndex;
    for (const auto& [k, text] : texts) last = std::max(last, k);
    f.append(kMessageIndexEntrySize * static_cast<std::size_t>(last + 1), '\0');
    for (const auto& [k, text] : texts) {
      Put32(f, b + kMessageIndexEntrySize * static_cast<std::size_t>(k),
            static_cast<uint32_t>(f.size() - b));
      f += text;
      f += '\0';
    }
    if (base) *base = b;
    return f;
  }
};

}  // namespace keb::testbytes
