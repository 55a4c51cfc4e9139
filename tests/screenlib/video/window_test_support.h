// A library on fakes with PC line-drawing frame characters and a palette
// table whose bytes name their place (entry e, index i holds (e + 1) x 10h + i),
// so attribute rows show which entry and index drew a cell.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/test_library.h"

namespace keb {

inline void UsePcLineDrawing(Overlay& o) {
  std::memset(o.displayChars, '?', sizeof o.displayChars);
  const struct {
    int index;
    uint8_t ch;
  } chars[] = {{0, 0xC4},  {1, 0xCD},  {2, 0xB3},  {3, 0xBA},  {4, 0xDA},  {5, 0xBF},
               {6, 0xC0},  {7, 0xD9},  {8, 0xC9},  {9, 0xBB},  {10, 0xC8}, {11, 0xBC},
               {14, 0xB4}, {15, 0xC3}, {26, 0xB9}, {27, 0xCC}, {44, 0xB0}};
  for (const auto& c : chars) o.displayChars[c.index] = c.ch;
}

inline PaletteTable IndexNamingTable(int entries) {
  PaletteTable t;
  t.count = static_cast<int8_t>(entries);
  for (int e = 0; e < entries; ++e) {
    PaletteEntry p;
    for (int i = 0; i < 6; ++i) p.attr[i] = static_cast<uint8_t>(((e + 1) << 4) | i);
    t.entries.push_back(p);
  }
  return t;
}

// The window manager ready to open windows, without starting the library.
struct WindowBench {
  explicit WindowBench(int entries = 3) : table(IndexNamingTable(entries)) {
    UsePcLineDrawing(lib().overlay);
    lib().windows.SetActiveTable(&table);
    lib().windows.ResetWindows();
    lib().windows.SelectPaletteEntry(0);
    screen().FillRect(Rect{0, 0, screen().rows(), screen().cols()}, '.', 0x07);
  }
  Library& lib() { return t.lib(); }
  WindowManager& wm() { return t.lib().windows; }
  CellScreen& screen() { return t.screen; }

  TestLibrary t;
  PaletteTable table;
};

// The fixed part of a message text: up to its first argument.
inline std::string FixedPart(const char* text) {
  std::string s = text;
  return s.substr(0, s.find('%'));
}

}  // namespace keb
