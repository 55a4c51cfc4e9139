// Help files written byte by byte, and a screen log taken from the idle hook
// so a test can see every screen the help windows showed while they waited.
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

// The screens seen by the idle hook, each kept once while it stays the same,
// with the key states ('0' off, '1' command, '2' hot) and the current window
// at the time.
struct ScreenLog : ApplicationState {
  CellScreen* screen = nullptr;
  std::vector<std::string> shots;
  std::vector<std::string> attrs;  // the attribute bytes, laid out as the shots
  std::vector<std::string> keyStates;
  std::vector<int> currentWindows;

  // The screen's characters as bytes, each row followed by a line feed, so
  // a column is an offset in the row.
  std::string Now() const {
    std::string s;
    for (int r = 0; r < screen->rows(); ++r) {
      for (int c = 0; c < screen->cols(); ++c) s += char(screen->CharAt(r, c));
      s += '\n';
    }
    return s;
  }
  std::string TextAt(int shot, int row, int col, int count) const {
    return shots[shot].substr(std::size_t(row) * (screen->cols() + 1) + col, count);
  }
  uint8_t AttrAt(int shot, int row, int col) const {
    return uint8_t(attrs[shot][std::size_t(row) * (screen->cols() + 1) + col]);
  }
  void Clear() {
    shots.clear();
    attrs.clear();
    keyStates.clear();
    currentWindows.clear();
  }
  static int Record(Library& lib) {
    auto* log = lib.ApplicationStateAs<ScreenLog>();
    std::string s = log->Now();
    if (!log->shots.empty() && log->shots.back() == s) return 0;
    log->shots.push_back(std::move(s));
    std::string a;
    for (int r = 0; r < log->screen->rows(); ++r) {
      for (int c = 0; c < log->screen->cols(); ++c) a += char(log->screen->AttrAt(r, c));
      a += '\n';
    }
    log->attrs.push_back(std::move(a));
    std::string states;
    for (int k = 0; k < kKeyCount; ++k) states += char('0' + lib.input.GetKeyState(k));
    log->keyStates.push_back(states);
    log->currentWindows.push_back(lib.windows.CurrentWindow());
    return 0;
  }
  // The index of the first shot showing the text, -1 when none does.
  int FirstShowing(const std::string& text) const {
    for (std::size_t i = 0; i < shots.size(); ++i)
      if (shots[i].find(text) != std::string::npos) return int(i);
    return -1;
  }
  bool Seen(const std::string& text) const { return FirstShowing(text) >= 0; }
  // For each shot, the index of the first of the texts it shows (-1 none),
  // with repeats dropped: the order in which the texts came and went.
  std::vector<int> Sequence(const std::vector<std::string>& texts) const {
    std::vector<int> seq;
    for (const auto& s : shots) {
      int found = -1;
      for (std::size_t i = 0; i < texts.size() && found < 0; ++i)
        if (s.find(texts[i]) != std::string::npos) found = int(i);
      if (seq.empty() || seq.back() != found) seq.push_back(found);
    }
    return seq;
  }
};

// The key that the overlay's key table defines for a key number.
inline KeyPair KeyFor(const Library& lib, int keyNumber) {
  const uint8_t* d = lib.overlay.keyTable + kKeyDefSize * keyNumber;
  if (d[1] == 1) return KeyPair{d[2], 0};
  return KeyPair{0, d[3]};
}

}  // namespace keb::helptest
