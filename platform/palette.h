// The palette records the video driver is handed and the library edits.
#pragma once

#include <cstdint>
#include <vector>

namespace keb {

// One palette entry: normal, intense, reverse, then the same three with blink.
struct PaletteEntry {
  uint8_t attr[6];
};

// A palette table: a count byte (0..127) and that many entries.
struct PaletteTable {
  int8_t count = 0;
  std::vector<PaletteEntry> entries;
};

}  // namespace keb
