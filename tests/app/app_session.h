// The palette adjuster on fakes: TestLibrary's library with the
// application's state, and keys fed in stages. A stage runs when the program
// waits for input with every scripted key used (the event layer waits only
// with nothing queued), so it can look at the screen and the state at that
// point and script the next keys.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "tests/support/test_library.h"

namespace keb::apptest {

class StagedKeyboard : public KeyboardSource {
 public:
  explicit StagedKeyboard(ScriptedInput& script) : script_(script) {}

  void Then(std::function<void()> stage) { stages_.push_back(std::move(stage)); }
  std::size_t StagesLeft() const { return stages_.size(); }

  bool KeyWaiting() override { return script_.KeyWaiting(); }
  KeyPair ReadKey() override { return script_.ReadKey(); }
  // The event layer waits only with its own queue empty: the program is
  // waiting for the user, so the next stage runs.
  void WaitForInput(int timeoutMs) override {
    if (script_.Done() && !stages_.empty()) {
      std::function<void()> stage = std::move(stages_.front());
      stages_.pop_front();
      stage();
      return;
    }
    script_.WaitForInput(timeoutMs);
  }

 private:
  ScriptedInput& script_;
  std::deque<std::function<void()>> stages_;
};

// Selects the menu item at a position: first item, down, select.
inline void Pick(ScriptedInput& in, int position) {
  in.Key(keys::Home);
  for (int i = 0; i < position; ++i) in.Key(keys::Down);
  in.Key(keys::Enter);
}

// A message as a menu shows it: without the mark of its hot letter.
inline std::string ItemText(Library& lib, MessageNumber m) {
  std::string s;
  for (const char* p = lib.GetMessage(m); *p; ++p)
    if (*p != '~') s += *p;
  return s;
}

inline std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The item texts a menu window shows: every interior row after the margin.
inline std::vector<std::string> ShownItems(const CellScreen& screen, const Window& w) {
  std::vector<std::string> rows;
  for (int r = 0; r < w.innerHeight; ++r)
    rows.push_back(TrimRight(screen.Text(w.innerTop + r, w.innerLeft + 2, w.innerWidth - 2)));
  return rows;
}

// Where a window of this size lands for a placement code pair on the screen.
struct Place {
  int top, left;
};
inline Place Placed(int rowCode, int colCode, int height, int width, const ScreenGeometry& g) {
  auto centred = [](int code, int size, int low) {
    int half = (size + 1) / 2;
    return code > half ? code - half : low;
  };
  int top = rowCode == 0 ? (g.rows + g.firstRow - height) / 2 : centred(rowCode, height, g.firstRow);
  if (top < g.firstRow)
    top = g.firstRow;
  else if (top + height > g.rows)
    top = g.rows - height;
  int left = colCode == 0 ? (g.cols - width) / 2 : centred(colCode, width, 0);
  if (left + width > g.cols) left = g.cols - width;
  return {top, left};
}

struct AppSession {
  AppSession() : lib(t.lib()), keyboard(t.input) {
    lib.platform.keyboard = &keyboard;
    // A script that runs out while the program waits ends the test quickly.
    t.input.emptyPollLimit = 200;
    lib.SetApplicationState(&app);
  }

  Window* Current() {
    Window* w = nullptr;
    lib.windows.CurrentWindow(&w);
    return w;
  }
  std::vector<uint8_t> Entry(int index) {
    const uint8_t* a = lib.overlay.second.entries.at(index).attr;
    return std::vector<uint8_t>(a, a + 6);
  }
  void SetEntry(int index, std::vector<uint8_t> bytes) {
    for (int i = 0; i < 6; ++i) lib.overlay.second.entries.at(index).attr[i] = bytes.at(i);
  }

  TestLibrary t;
  Library& lib;
  AppState app;
  StagedKeyboard keyboard;
};

}  // namespace keb::apptest
