// A small model of a terminal for the back end's tests: it reads the bytes
// the back end writes (the sequences it uses, UTF-8 text) and keeps the cells,
// the colours, the cursor and the modes. Anything it does not know, any raw
// control byte and any move or write outside its size is recorded as a fault.
// It also knows the VT100 alternate character set (ESC ( 0 / ESC ( B, and
// SO / SI with ESC ) 0), the attributes bold, underline and reverse video,
// and, with cp437Bytes set, a terminal that shows bytes from 80h up as PC
// glyphs instead of reading UTF-8. With backgroundErase set it erases as a
// terminal with "bce" does, in the current background colour; REP (CSI n b)
// repeats the glyph printed just before it.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/colour_mode.h"
#include "platform/cp437.h"

namespace keb::test {

// A colour given as 24-bit RGB (SGR 38;2 / 48;2) is kRgb | 0xRRGGBB.
constexpr int kRgb = 0x1000000;

// A terminal's idea of a colour: -1 is the terminal's default.
struct ModelColour {
  int fg = -1;  // 0-15 aixterm numbering (also SGR 38;5;0-15), 16-255 xterm, or kRgb | rgb
  int bg = -1;  // 0-7, 0-255 from SGR 48;5, or kRgb | rgb
  bool blink = false;
  bool operator==(const ModelColour&) const = default;
};

// The attributes beside the colours (SGR 1, 4, 7).
struct ModelLook {
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool operator==(const ModelLook&) const = default;
};

struct ModelCell {
  char32_t glyph = U' ';
  ModelColour colour;
  bool written = false;
  ModelLook look;
  bool alternate = false;  // drawn from the alternate character set
};

// The glyph the VT100 alternate character set shows for a byte 60h-7Eh
// ("h", a glyph of its own there, stands for the board); 0 for others.
inline char32_t DecGraphic(unsigned char b) {
  static constexpr char32_t kSet[31] = {
      0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0, 0x00B1, 0x2591, 0x240B, 0x2518,
      0x2510, 0x250C, 0x2514, 0x253C, 0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C, 0x2524,
      0x2534, 0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7};
  return b >= 0x60 && b <= 0x7E ? kSet[b - 0x60] : 0;
}

class TerminalModel {
 public:
  TerminalModel(int rows, int cols) : rows_(rows), cols_(cols), cells_(rows * cols) {}

  void Feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      unsigned char b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1B) {
        i = Escape(bytes, i);
      } else if (b == '\r') {
        CountMove();
        col_ = 0;
        ++i;
      } else if (b == 0x0E || b == 0x0F) {
        shiftedOut_ = b == 0x0E;
        ++i;
      } else if (b < 0x20 || b == 0x7F) {
        Fault("raw control byte " + std::to_string(b));
        ++i;
      } else if (b >= 0x80) {
        ++highBytes;
        if (cp437Bytes) {
          Print(Cp437ToUnicode(b));
          ++i;
          continue;
        }
        long cp = DecodeUtf8(bytes, &i);
        if (cp < 0 || (cp >= 0x80 && cp < 0xA0)) {
          Fault("bad or C1 character");
          continue;
        }
        Print(static_cast<char32_t>(cp));
      } else if (Graphics() && DecGraphic(b)) {
        Print(DecGraphic(b), true);
        ++i;
      } else {
        long cp = DecodeUtf8(bytes, &i);
        if (cp < 0 || (cp >= 0x80 && cp < 0xA0)) {
          Fault("bad or C1 character");
          continue;
        }
        Print(static_cast<char32_t>(cp));
      }
    }
  }

  const ModelCell& At(int r, int c) const { return cells_[r * cols_ + c]; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int row() const { return row_; }
  int col() const { return col_; }

  // Bytes from 80h up seen (each byte of a UTF-8 sequence counts).
  int highBytes = 0;
  bool cp437Bytes = false;
  bool alternateShown() const { return Graphics(); }

  bool cursorVisible = true;
  // xterm's modified keys level, the kitty keyboard flags pushed, and how
  // often the kitty flags and the device attributes were asked for.
  int modifiedKeys = 0;
  std::vector<int> kittyFlags;
  int keyboardQueries = 0;
  int attributeQueries = 0;
  bool altScreen = false;
  bool autowrap = true;
  bool backgroundErase = false;
  int moves = 0;     // cursor repositionings between glyphs
  int sgrs = 0;      // colour changes
  int clears = 0;
  int printed = 0;   // glyphs written
  std::vector<std::string> faults;

 private:
  void Fault(std::string what) { faults.push_back(std::move(what)); }

  bool Graphics() const { return shiftedOut_ ? g1Graphics_ : g0Graphics_; }

  void Print(char32_t cp, bool alternate = false) {
    if (row_ >= rows_ || col_ >= cols_) {
      Fault("write outside the terminal");
      return;
    }
    cells_[row_ * cols_ + col_] = ModelCell{cp, colour_, true, look_, alternate};
    ++printed;
    last_ = ModelCell{cp, {}, true, {}, alternate};
    repeatable_ = true;
    moving_ = false;
    if (col_ + 1 < cols_) {
      ++col_;
    } else if (autowrap) {
      Fault("write that wraps at the last column");
    }
  }

  // Sequences that move the cursor with no glyph between them count as one
  // move: a carriage return and a step right are one way to reach a cell.
  void CountMove() {
    if (!moving_) ++moves;
    moving_ = true;
  }

  void MoveTo(int r, int c) {
    CountMove();
    if (r < 0 || c < 0 || r >= rows_ || c >= cols_) {
      Fault("cursor moved outside the terminal");
      return;
    }
    row_ = r;
    col_ = c;
  }

  std::size_t Escape(std::string_view s, std::size_t i) {
    const bool repeatable = repeatable_;
    repeatable_ = false;
    if (i + 1 >= s.size()) {
      Fault("cut escape");
      return s.size();
    }
    if (s[i + 1] == '>' || s[i + 1] == '=') return i + 2;  // keypad modes
    if (s[i + 1] == '(' || s[i + 1] == ')') {  // designate G0 or G1
      if (i + 2 >= s.size() || (s[i + 2] != '0' && s[i + 2] != 'B')) {
        Fault("unknown character set designation");
        return std::min(s.size(), i + 3);
      }
      (s[i + 1] == '(' ? g0Graphics_ : g1Graphics_) = s[i + 2] == '0';
      return i + 3;
    }
    if (s[i + 1] != '[') {
      Fault("unknown escape");
      return i + 2;
    }
    std::size_t j = i + 2;
    bool priv = j < s.size() && s[j] == '?';
    if (priv) ++j;
    // The keyboard's modes: xterm's modified keys (> 4 ; level m) and the
    // kitty keyboard protocol's stack of flags (> flags u, < u).
    char keys = j < s.size() && (s[j] == '>' || s[j] == '<') ? s[j] : 0;
    if (keys) ++j;
    std::vector<int> params;
    std::string num;
    bool any = false;
    for (; j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';'); ++j) {
      any = true;
      if (s[j] == ';') {
        params.push_back(num.empty() ? -1 : std::stoi(num));
        num.clear();
      } else {
        num += s[j];
      }
    }
    if (any) params.push_back(num.empty() ? -1 : std::stoi(num));
    if (j >= s.size()) {
      Fault("cut control sequence");
      return s.size();
    }
    char final = s[j];
    auto p = [&](std::size_t k, int dflt) {
      return k < params.size() && params[k] > 0 ? params[k] : dflt;
    };
    if (keys == '>' && final == 'm') {
      if (p(0, 0) != 4) Fault("unknown key modifier resource");
      modifiedKeys = params.size() > 1 ? std::max(params[1], 0) : 0;
      return j + 1;
    }
    if (keys == '>' && final == 'u') {
      kittyFlags.push_back(p(0, 0));
      return j + 1;
    }
    if (keys == '<' && final == 'u') {
      if (kittyFlags.empty()) Fault("kitty flags popped without a push");
      for (int n = p(0, 1); n > 0 && !kittyFlags.empty(); --n) kittyFlags.pop_back();
      return j + 1;
    }
    if (keys) {
      Fault("unknown keyboard sequence");
      return j + 1;
    }
    if (priv && final == 'u') {
      ++keyboardQueries;
      return j + 1;
    }
    if (!priv && final == 'c' && params.empty()) {
      ++attributeQueries;
      return j + 1;
    }
    if (priv) {
      bool on = final == 'h';
      if (final != 'h' && final != 'l') Fault("unknown private sequence");
      for (int m : params) {
        if (m == 25) cursorVisible = on;
        else if (m == 1049) altScreen = on;
        else if (m == 7) autowrap = on;
      }
      return j + 1;
    }
    switch (final) {
      case 'H': MoveTo(p(0, 1) - 1, p(1, 1) - 1); break;
      case 'A': MoveTo(row_ - p(0, 1), col_); break;
      case 'B': MoveTo(row_ + p(0, 1), col_); break;
      case 'C': MoveTo(row_, col_ + p(0, 1)); break;
      case 'D': MoveTo(row_, col_ - p(0, 1)); break;
      case 'J':
        if (p(0, 0) != 2) Fault("partial erase");
        for (auto& c : cells_) c = ModelCell{};
        if (backgroundErase)
          for (auto& c : cells_) c.colour.bg = colour_.bg;
        ++clears;
        break;
      case 'b':
        if (!repeatable) {
          Fault("repeat with no glyph just before it");
          break;
        }
        for (int n = p(0, 1); n > 0; --n) Print(last_.glyph, last_.alternate);
        break;
      case 'm': Sgr(params); break;
      default: Fault(std::string("unknown sequence ") + final);
    }
    return j + 1;
  }

  void Sgr(std::vector<int> params) {
    ++sgrs;
    if (params.empty()) params.push_back(0);
    for (std::size_t k = 0; k < params.size(); ++k) {
      int v = params[k];
      if (v <= 0) {
        colour_ = ModelColour{};
        look_ = ModelLook{};
      }
      else if (v == 1) look_.bold = true;
      else if (v == 4) look_.underline = true;
      else if (v == 7) look_.reverse = true;
      else if (v >= 30 && v <= 37) colour_.fg = v - 30;
      else if (v >= 90 && v <= 97) colour_.fg = v - 90 + 8;
      else if (v >= 40 && v <= 47) colour_.bg = v - 40;
      else if (v == 5) colour_.blink = true;
      else if (v == 38 || v == 48) k = ExtendedColour(params, k, v == 38 ? colour_.fg : colour_.bg);
      else Fault("unknown SGR " + std::to_string(v));
    }
  }

  // 38/48 ; 5 ; index or 38/48 ; 2 ; r ; g ; b, each part 0-255 (an empty
  // part, read as -1, is a fault). Returns the index of its last parameter.
  std::size_t ExtendedColour(const std::vector<int>& params, std::size_t k, int& colour) {
    auto part = [&](std::size_t i) { return i < params.size() ? params[i] : -2; };
    auto byte = [](int v) { return v >= 0 && v <= 255; };
    if (part(k + 1) == 5 && byte(part(k + 2))) {
      colour = part(k + 2);
      return k + 2;
    }
    if (part(k + 1) == 2 && byte(part(k + 2)) && byte(part(k + 3)) && byte(part(k + 4))) {
      colour = kRgb | part(k + 2) << 16 | part(k + 3) << 8 | part(k + 4);
      return k + 4;
    }
    Fault("bad extended colour");
    return params.size();
  }

  int rows_;
  int cols_;
  std::vector<ModelCell> cells_;
  int row_ = 0;
  int col_ = 0;
  ModelColour colour_;
  ModelLook look_;
  bool moving_ = false;
  ModelCell last_;  // the glyph printed last, for REP
  bool repeatable_ = false;
  bool g0Graphics_ = false;
  bool g1Graphics_ = false;
  bool shiftedOut_ = false;
};

// What the model should show for a PC attribute.
inline ModelColour ColourOf(uint8_t attr) {
  static constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return ModelColour{kAnsiOfPc[attr & 7] + (attr & 8), kAnsiOfPc[(attr >> 4) & 7],
                     (attr & 0x80) != 0};
}

// The standard VGA colours, 0xRRGGBB.
inline constexpr int kVgaRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                    0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The xterm colour 16-255 nearest to 0xRRGGBB, by squared distance, the lower
// index on a tie: a search over the cube (levels 0, 95, 135, 175, 215, 255,
// index 16 + 36r + 6g + b) and the grey ramp (8 + 10k, index 232 + k), written
// apart from the back end's own table.
inline int NearestXtermByRule(int rgb) {
  static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  auto dist = [&](int cr, int cg, int cb) {
    return (r - cr) * (r - cr) + (g - cg) * (g - cg) + (b - cb) * (b - cb);
  };
  int best = -1, bestDist = 0;
  auto consider = [&](int index, int d) {
    if (best < 0 || d < bestDist || (d == bestDist && index < best)) {
      best = index;
      bestDist = d;
    }
  };
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      for (int k = 0; k < 6; ++k)
        consider(16 + 36 * i + 6 * j + k, dist(kLevels[i], kLevels[j], kLevels[k]));
  for (int k = 0; k < 24; ++k) consider(232 + k, dist(8 + 10 * k, 8 + 10 * k, 8 + 10 * k));
  return best;
}

// What the model should show for a PC attribute in a colour mode.
inline ModelColour ColourOf(uint8_t attr, ColourMode mode) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  bool blink = (attr & 0x80) != 0;
  switch (mode) {
    case ColourMode::XTERM_256:
      return ModelColour{NearestXtermByRule(kVgaRgb[fg]), NearestXtermByRule(kVgaRgb[bg]), blink};
    case ColourMode::TRUE_COLOUR:
      return ModelColour{kRgb | kVgaRgb[fg], kRgb | kVgaRgb[bg], blink};
    case ColourMode::MONOCHROME:
      return ModelColour{-1, -1, blink};  // the terminal's own colours only
    case ColourMode::ANSI_16:
      break;
  }
  return ColourOf(attr);
}

// What a monochrome adapter shows of an attribute: a light-grey background
// as reverse video, intensity as bold, foreground 1 on background 0 as
// underline.
inline ModelLook MonoLookOf(uint8_t attr) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  return ModelLook{(fg & 8) != 0, (fg & 7) == 1 && bg == 0, bg == 7};
}

}  // namespace keb::test
