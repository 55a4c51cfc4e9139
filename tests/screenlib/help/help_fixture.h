// Help files written byte by byte, and the key the overlay defines for a key
// number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/data_file_layout.h"
#include "screenlib/core/library.h"
#include "tests/support/test_library.h"

namespace keb::helptest {

struct PageSpec {
  std::string text;
  uint8_t height = 7;
  uint8_t width = 30;
  uint8_t bufferRows = 5;
  uint8_t bufferCols = 28;
  uint8_t frameStyle = 1;
  uint8_t direct = 0;
  uint8_t saveUnder = 1;
  long statedLength = -1;  // the text length written, -1: the true one
};

inline void Put16(std::string& out, unsigned v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}

inline void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

inline std::string Header(const std::string& banner, int type = FILE_TYPE_HELP,
                          int major = kHelpMajor, int minor = kHelpMinor) {
  std::string h = banner;
  h += char(kHeaderEndOfText);
  h.append(reinterpret_cast<const char*>(kHeaderMagic), sizeof kHeaderMagic);
  h += char(type);
  h += char(major);
  h += char(minor);
  return h;
}

// A help file: context k shows chains[k], linked next and previous in
// order; an empty chain gives index entry 0.
struct HelpFileLayout {
  std::string banner = "Test help file\r\n";
  std::vector<std::vector<PageSpec>> chains;
  int statedCount = -1;  // the entry count written, -1: the true one
};

inline std::string PageBytes(const PageSpec& p, uint32_t next, uint32_t previous) {
  std::string b;
  Put32(b, next);
  Put32(b, previous);
  const uint8_t params[kWindowParamBytes] = {0,           0,         p.height, p.width,   p.bufferRows,
                              p.bufferCols, 0,         p.frameStyle, 2, p.saveUnder,
                              p.direct,    0};
  b.append(reinterpret_cast<const char*>(params), kWindowParamBytes);
  Put16(b, 0xFFFF);  // the title word is never used
  Put16(b, p.statedLength >= 0 ? unsigned(p.statedLength) : unsigned(p.text.size()));
  b += p.text;
  return b;
}

inline std::string HelpFileBytes(const HelpFileLayout& layout) {
  const std::string header = Header(layout.banner);
  const uint32_t count = uint32_t(layout.chains.size());
  // Offsets count from the byte after the header.
  uint32_t at = kHelpCountSize + kHelpIndexEntrySize * count;
  std::vector<uint32_t> firsts;
  std::string pages;
  for (const auto& chain : layout.chains) {
    firsts.push_back(chain.empty() ? 0 : at);
    std::vector<uint32_t> offsets;
    uint32_t o = at;
    for (const PageSpec& p : chain) {
      offsets.push_back(o);
      o += kHelpPageHeadSize + uint32_t(p.text.size());
    }
    for (std::size_t i = 0; i < chain.size(); ++i) {
      const uint32_t next = i + 1 < chain.size() ? offsets[i + 1] : 0;
      const uint32_t previous = i > 0 ? offsets[i - 1] : 0;
      pages += PageBytes(chain[i], next, previous);
    }
    at = o;
  }
  std::string out = header;
  Put16(out, layout.statedCount >= 0 ? unsigned(layout.statedCount) : count);
  for (uint32_t f : firsts) Put32(out, f);
  return out + pages;
}

// The key that the overlay's key table defines for a key number.
inline KeyPair KeyFor(const Library& lib, int keyNumber) {
  const uint8_t* d = lib.overlay.keyTable + kKeyDefSize * keyNumber;
  if (d[1] == 1) return KeyPair{d[2], 0};
  return KeyPair{0, d[3]};
}

}  // namespace keb::helptest
