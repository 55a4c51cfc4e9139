// A small model of a terminal for the back end's tests: it reads the bytes
// the back end writes (the sequences it uses, UTF-8 text) and keeps the cells,
// the colours, the cursor and the modes. Anything it does not know, any raw
// control byte and any move or write outside its size is recorded as a fault.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace keb::test {

// A terminal's idea of a colour: -1 is the terminal's default.
struct ModelColour {
  int fg = -1;  // 0-15, aixterm numbering
  int bg = -1;  // 0-7
  bool blink = false;
  bool operator==(const ModelColour&) const = default;
};

struct ModelCell {
  char32_t glyph = U' ';
  ModelColour colour;
  bool written = false;
};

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
      } else if (b < 0x20 || b == 0x7F) {
        Fault("raw control byte " + std::to_string(b));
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

  bool cursorVisible = true;
  bool altScreen = false;
  bool autowrap = true;
  int moves = 0;     // cursor repositionings between glyphs
  int sgrs = 0;      // colour changes
  int clears = 0;
  int printed = 0;   // glyphs written
  std::vector<std::string> faults;

 private:
  void Fault(std::string what) { faults.push_back(std::move(what)); }

  void Print(char32_t cp) {
    if (row_ >= rows_ || col_ >= cols_) {
      Fault("write outside the terminal");
      return;
    }
    cells_[row_ * cols_ + col_] = ModelCell{cp, colour_, true};
    ++printed;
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
    if (i + 1 >= s.size()) {
      Fault("cut escape");
      return s.size();
    }
    if (s[i + 1] == '>' || s[i + 1] == '=') return i + 2;  // keypad modes
    if (s[i + 1] != '[') {
      Fault("unknown escape");
      return i + 2;
    }
    std::size_t j = i + 2;
    bool priv = j < s.size() && s[j] == '?';
    if (priv) ++j;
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
        ++clears;
        break;
      case 'm': Sgr(params); break;
      default: Fault(std::string("unknown sequence ") + final);
    }
    return j + 1;
  }

  void Sgr(std::vector<int> params) {
    ++sgrs;
    if (params.empty()) params.push_back(0);
    for (int v : params) {
      if (v <= 0) colour_ = ModelColour{};
      else if (v >= 30 && v <= 37) colour_.fg = v - 30;
      else if (v >= 90 && v <= 97) colour_.fg = v - 90 + 8;
      else if (v >= 40 && v <= 47) colour_.bg = v - 40;
      else if (v == 5) colour_.blink = true;
      else Fault("unknown SGR " + std::to_string(v));
    }
  }

  int rows_;
  int cols_;
  std::vector<ModelCell> cells_;
  int row_ = 0;
  int col_ = 0;
  ModelColour colour_;
  bool moving_ = false;
};

// What the model should show for a PC attribute.
inline ModelColour ColourOf(uint8_t attr) {
  static constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return ModelColour{kAnsiOfPc[attr & 7] + (attr & 8), kAnsiOfPc[(attr >> 4) & 7],
                     (attr & 0x80) != 0};
}

}  // namespace keb::test
