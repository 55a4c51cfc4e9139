// Copies of an in-memory screen taken while the program waits, from a stage
// of the scripted input or from its hook at every wait: what a modal loop
// showed at that moment, characters and attributes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cell_screen.h"

namespace keb::test {

class ScreenLog {
 public:
  explicit ScreenLog(const CellScreen& screen) : screen_(screen) {}

  // The screen's characters as code page bytes, each row followed by a line
  // feed, so a column is an offset in the row.
  std::string Now() const { return Dump(&CellScreen::CharAt); }
  // Takes a copy of the screen as it is now.
  void Take() {
    shots.push_back(Now());
    attrs.push_back(Dump(&CellScreen::AttrAt));
  }
  // Takes a copy unless the screen is as in the last one; true when it took.
  bool TakeIfChanged() {
    if (!shots.empty() && shots.back() == Now()) return false;
    Take();
    return true;
  }
  void Clear() {
    shots.clear();
    attrs.clear();
  }
  std::size_t size() const { return shots.size(); }
  bool empty() const { return shots.empty(); }

  std::string Row(std::size_t shot, int row) const { return TextAt(shot, row, 0, screen_.cols()); }
  std::string TextAt(std::size_t shot, int row, int col, int count) const {
    return shots.at(shot).substr(Offset(row, col), count);
  }
  uint8_t AttrAt(std::size_t shot, int row, int col) const {
    return static_cast<uint8_t>(attrs.at(shot).at(Offset(row, col)));
  }
  // The index of the first copy showing the text, -1 when none does.
  int FirstShowing(const std::string& text) const {
    for (std::size_t i = 0; i < shots.size(); ++i)
      if (shots[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
  bool Seen(const std::string& text) const { return FirstShowing(text) >= 0; }
  // For each copy, the index of the first of the texts it shows (-1 none),
  // with repeats dropped: the order in which the texts came and went.
  std::vector<int> Sequence(const std::vector<std::string>& texts) const {
    std::vector<int> seq;
    for (const auto& s : shots) {
      int found = -1;
      for (std::size_t i = 0; i < texts.size() && found < 0; ++i)
        if (s.find(texts[i]) != std::string::npos) found = static_cast<int>(i);
      if (seq.empty() || seq.back() != found) seq.push_back(found);
    }
    return seq;
  }

  std::vector<std::string> shots;
  std::vector<std::string> attrs;  // the attribute bytes, laid out as the shots

 private:
  std::size_t Offset(int row, int col) const {
    return static_cast<std::size_t>(row) * (screen_.cols() + 1) + col;
  }
  std::string Dump(uint8_t (CellScreen::*cell)(int, int) const) const {
    std::string s;
    for (int r = 0; r < screen_.rows(); ++r) {
      for (int c = 0; c < screen_.cols(); ++c) s += static_cast<char>((screen_.*cell)(r, c));
      s += '\n';
    }
    return s;
  }

  const CellScreen& screen_;
};

}  // namespace keb::test
