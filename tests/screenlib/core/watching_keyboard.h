// A keyboard in front of the scripted one that runs a check (or takes a copy
// of the screen) each time the program takes a key, that is, while a box or
// prompt is on the screen waiting for it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/cell_screen.h"
#include "platform/keyboard_source.h"

namespace keb::testing {

class WatchingKeyboard : public KeyboardSource {
 public:
  WatchingKeyboard(KeyboardSource& inner, const CellScreen& screen)
      : inner_(inner), screen_(screen) {}

  bool KeyWaiting() override { return inner_.KeyWaiting(); }
  void WaitForInput(int timeoutMs) override { inner_.WaitForInput(timeoutMs); }
  KeyPair ReadKey() override {
    std::vector<std::string> rows;
    for (int r = 0; r < screen_.rows(); ++r) {
      std::string row;
      for (int c = 0; c < screen_.cols(); ++c) row += static_cast<char>(screen_.CharAt(r, c));
      rows.push_back(row);
    }
    screens.push_back(std::move(rows));
    if (onKey) onKey();
    return inner_.ReadKey();
  }

  // The screen's characters (one code page byte per cell) at each key taken.
  std::vector<std::vector<std::string>> screens;
  std::function<void()> onKey;

 private:
  KeyboardSource& inner_;
  const CellScreen& screen_;
};

}  // namespace keb::testing
