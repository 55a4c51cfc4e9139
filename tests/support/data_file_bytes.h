// The library's four data files as bytes, for tests. A valid file comes from
// the resource tool's own compiler (Compiled, MessageFile); the builders
// below write bytes by hand, for files of an exact shape or with known damage
// (a section cut short, a bad count, an offset past the end, a title longer
// than the tool allows). Numbers are little-endian: Append* adds at the end,
// Poke* overwrites in place, Peek* reads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/data_file_layout.h"
#include "screenlib/core/types.h"
#include "tools/kebres/resource_compiler.h"

namespace keb::test {

inline void Append16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Append32(std::string& s, uint32_t v) {
  Append16(s, v & 0xFFFF);
  Append16(s, v >> 16);
}
inline void Poke16(std::string& s, std::size_t at, unsigned v) {
  s.at(at) = static_cast<char>(v & 0xFF);
  s.at(at + 1) = static_cast<char>((v >> 8) & 0xFF);
}
inline void Poke32(std::string& s, std::size_t at, uint32_t v) {
  Poke16(s, at, v & 0xFFFF);
  Poke16(s, at + 2, v >> 16);
}
inline unsigned Peek8(const std::string& s, std::size_t at) {
  return static_cast<uint8_t>(s.at(at));
}
inline unsigned Peek16(const std::string& s, std::size_t at) {
  return Peek8(s, at) | (Peek8(s, at + 1) << 8);
}
inline unsigned long Peek32(const std::string& s, std::size_t at) {
  return Peek16(s, at) | (static_cast<unsigned long>(Peek16(s, at + 2)) << 16);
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

// The position after the header: offsets in the body count from here.
inline std::size_t BaseOf(const std::string& file) {
  return file.find(static_cast<char>(kHeaderEndOfText)) + kHeaderTailSize;
}

// ---- valid files, from source ----

inline std::string Compiled(const std::string& source) { return res::Compile(source, "test.txt"); }

// A text as a quoted string of the tool's source, its bytes kept as they are.
inline std::string Quoted(const std::string& text) {
  std::string q = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      q += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      q += hex;
    }
  }
  return q + '"';
}

// A message library holding these texts, compiled.
inline std::string MessageFile(const std::map<MessageNumber, std::string>& texts,
                               const std::string& banner = "Test messages\r\n") {
  std::string source = "type messages\nbanner " + Quoted(banner) + "\n";
  for (const auto& [n, text] : texts)
    source += "message " + std::to_string(static_cast<uint16_t>(n)) + " " + Quoted(text) + "\n";
  return Compiled(source);
}

// ---- hand-made bytes ----

// Where each section of a built overlay file starts (file positions).
struct OverlayLayout {
  std::size_t base = 0, palette = 0, second = 0, keys = 0, chars = 0, strings = 0,
              entries = 0, code = 0, end = 0;
};

// An overlay resource file: sections laid out one after another in
// directory order, each filled with a recognisable pattern. Compiled from
// source by the resource tool; only a raw string block is written by hand,
// and another type or version is poked into the compiled header.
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

  // The source the resource tool compiles (the raw string block aside).
  std::string Source() const {
    std::string src = "type overlay\nbanner \"Overlay\\r\\n\"\n";
    const std::vector<PaletteEntry>* tables[] = {&first, &second};
    for (int t = 0; t < 2; ++t) {
      src += "palette " + std::to_string(t + 1) + "\n";
      for (const PaletteEntry& e : *tables[t])
        src += "entry" + HexBytes(e.attr, kPaletteEntrySize) + "\n";
    }
    for (int k = 0; k < kKeyCount; ++k) {
      uint8_t def[kKeyDefSize];
      for (int j = 0; j < kKeyDefSize; ++j)
        def[j] = static_cast<uint8_t>((k * kKeyDefSize + j) * 7 + 1);
      src += "key " + std::to_string(k) + " bytes" + HexBytes(def, kKeyDefSize);
      if (k < static_cast<int>(labels.size())) src += " label " + Quoted(labels[k]);
      src += "\n";
    }
    for (int i = 0; i < kDisplayCharCount; ++i) {
      const uint8_t c = static_cast<uint8_t>(0xB0 + i);
      src += "char " + std::to_string(i) + HexBytes(&c, 1) + "\n";
    }
    for (int i = 0; i < kDriverEntryCount; ++i)
      src += "driver " + std::to_string(i) + " " + std::to_string(0x100 + i) + "\n";
    if (!code.empty()) src += "code " + Quoted(code) + "\n";
    return src;
  }

  std::string Build(OverlayLayout* layout = nullptr) const {
    if (useRawStrings) return HandMade(layout);
    std::string f = Compiled(Source());
    const std::size_t base = BaseOf(f);
    f.at(base - 3) = static_cast<char>(type);
    f.at(base - 2) = static_cast<char>(major);
    f.at(base - 1) = static_cast<char>(minor);
    if (layout) {
      OverlayLayout& l = *layout;
      l.base = base;
      l.palette = base + Peek16(f, base);
      l.second = l.palette + 1 + kPaletteEntrySize * first.size();
      l.keys = base + Peek16(f, base + 2);
      l.chars = base + Peek16(f, base + 4);
      l.strings = base + Peek16(f, base + 6);
      l.entries = base + Peek16(f, base + 10);
      l.code = base + Peek16(f, base + 12);
      l.end = f.size();
    }
    return f;
  }

 private:
  static std::string HexBytes(const uint8_t* b, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", b[i]);
      s += hex;
    }
    return s;
  }
  std::string HandMade(OverlayLayout* layout) const {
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
      Poke16(f, l.entries + kDriverEntrySize * i, static_cast<uint16_t>(0x100 + i));
    l.code = f.size();
    f += code;
    l.end = f.size();
    const std::size_t starts[kOverlayDirectoryWords] = {l.palette, l.keys, l.chars, l.strings,
                                                        block.size(), l.entries, l.code, code.size()};
    for (int i = 0; i < kOverlayDirectoryWords; ++i) {
      bool size = i == 4 || i == 7;
      Poke16(f, l.base + 2 * i, static_cast<uint16_t>(size ? starts[i] : starts[i] - l.base));
    }
    if (layout) *layout = l;
    return f;
  }
};

// A message library of an exact shape: an index of entries 0..last and the
// texts after it, nothing after the last one. An index entry without a text
// stays 0.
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
      Poke32(f, b + kMessageIndexEntrySize * static_cast<std::size_t>(k),
             static_cast<uint32_t>(f.size() - b));
      f += text;
      f += '\0';
    }
    if (base) *base = b;
    return f;
  }
};

// One entry of an error file: a title and its code list of (code, message)
// pairs, the terminator included.
struct ErrorEntry {
  std::string title;  // written with its zero byte
  std::vector<std::pair<int, int>> codes;
};

// An error file: the index up to the highest number (absent numbers have
// zero offsets), then titles and code lists. Titles may be longer than the
// tool allows.
struct ErrorBytes {
  std::map<ErrorNumber, ErrorEntry> entries;
  int indexEntries = 0;  // at least this many index entries

  // The file, and where its index starts.
  std::string Build(std::size_t* base = nullptr) const {
    int highest = indexEntries - 1;
    for (const auto& [n, e] : entries) highest = std::max(highest, n & kFileIndexMask);
    const uint32_t start = kErrorIndexEntrySize * static_cast<uint32_t>(highest + 1);
    std::vector<std::pair<uint32_t, uint32_t>> index(highest + 1, {0, 0});
    std::string data;
    for (const auto& [n, e] : entries) {
      const uint32_t title = start + static_cast<uint32_t>(data.size());
      data += e.title;
      data += '\0';
      const uint32_t list = start + static_cast<uint32_t>(data.size());
      for (auto [code, message] : e.codes) {
        Append16(data, code);
        Append16(data, message);
      }
      index[n & kFileIndexMask] = {title, list};
    }
    std::string f = Header(FILE_TYPE_ERRORS, kErrorsMajor, kErrorsMinor, "Test data file");
    if (base) *base = f.size();
    for (auto [t, l] : index) {
      Append32(f, t);
      Append32(f, l);
    }
    return f + data;
  }
};

// One help page: its window parameters and text.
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

// A help file: context k shows chains[k], linked next and previous in
// order; an empty chain gives index entry 0.
struct HelpFileLayout {
  std::string banner = "Test help file\r\n";
  std::vector<std::vector<PageSpec>> chains;
  int statedCount = -1;  // the entry count written, -1: the true one
};

inline std::string PageBytes(const PageSpec& p, uint32_t next, uint32_t previous) {
  std::string b;
  Append32(b, next);
  Append32(b, previous);
  const uint8_t params[kWindowParamBytes] = {
      0, 0,           p.height, p.width, p.bufferRows, p.bufferCols, 0, p.frameStyle,
      2, p.saveUnder, p.direct, 0};
  b.append(reinterpret_cast<const char*>(params), kWindowParamBytes);
  Append16(b, 0xFFFF);  // the title word is never used
  Append16(b, p.statedLength >= 0 ? unsigned(p.statedLength) : unsigned(p.text.size()));
  b += p.text;
  return b;
}

// The source of a help file for the resource tool: every window byte named,
// as the library reads it, and each chain's pages in order.
inline std::string HelpSource(const HelpFileLayout& layout) {
  std::string src = "type help\nbanner " + Quoted(layout.banner) + "\n";
  src += "contexts " + std::to_string(layout.chains.size()) + "\n";
  for (std::size_t k = 0; k < layout.chains.size(); ++k) {
    src += "context " + std::to_string(k) + "\n";
    for (const PageSpec& p : layout.chains[k]) {
      src += "  page top 0 left 0 height " + std::to_string(p.height) + " width " +
             std::to_string(p.width) + " rows " + std::to_string(p.bufferRows) + " cols " +
             std::to_string(p.bufferCols) + " cursor 0 frame " + std::to_string(p.frameStyle) +
             " frameattr 2 saveunder " + std::to_string(p.saveUnder) + " direct " +
             std::to_string(p.direct) + " titleattr 0 titleword 0xFFFF\n";
      src += "  text " + Quoted(p.text) + "\n";
    }
  }
  return src;
}

// A help file: context k shows chains[k], linked next and previous in
// order; an empty chain gives index entry 0. A sound layout is compiled by
// the resource tool; one that states a wrong count or text length is
// written byte by byte, as no source can say that.
inline std::string HelpFileBytes(const HelpFileLayout& layout) {
  bool sound = layout.statedCount < 0;
  for (const auto& chain : layout.chains)
    for (const PageSpec& p : chain) sound = sound && p.statedLength < 0;
  if (sound) return Compiled(HelpSource(layout));

  const std::string header = Header(FILE_TYPE_HELP, kHelpMajor, kHelpMinor, layout.banner);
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
  Append16(out, layout.statedCount >= 0 ? unsigned(layout.statedCount) : count);
  for (uint32_t f : firsts) Append32(out, f);
  return out + pages;
}

}  // namespace keb::test
