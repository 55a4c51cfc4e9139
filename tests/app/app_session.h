// The palette adjuster on fakes: TestLibrary's library with the
// application's state. Tests feed keys in stages of the scripted input: a
// stage runs when the program waits for input with every key before it used
// (the event layer waits only with nothing queued), so it can look at the
// screen and the state at that point and script the next keys.
#pragma once

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/palette_menus.h"
#include "tests/support/test_library.h"

namespace keb::apptest {

// Selects the menu item at a position: first item, down, select.
inline void Pick(test::ScriptedInput& in, int position) {
  in.Key(test::keys::Home);
  for (int i = 0; i < position; ++i) in.Key(test::keys::Down);
  in.Key(test::keys::Enter);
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

struct AppSession {
  AppSession() : lib(t.lib()) {
    // A script that runs out while the program waits gets the fallback key soon.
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
  // What the palette menus and their callbacks are given.
  PaletteMenus menus{lib, app};
};

}  // namespace keb::apptest
