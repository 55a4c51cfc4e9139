// Text with a literal attribute byte at a screen position, outside the
// window manager's palette (the message colour preview uses it).
#pragma once

#include <cstdint>

namespace keb {

struct HostServices;

struct TextOutputSettings {
  uint16_t videoSegment = 0xB800;
  uint8_t screenColumns = 80;
  uint8_t monoMap = 0;
  uint8_t snowSafe = 0;  // no counterpart on a terminal
  uint8_t useBios = 0;   // no counterpart on a terminal
};

class DirectText {
 public:
  explicit DirectText(const HostServices& platform) : platform_(platform) {}
  void WriteTextAt(int row, int col, int attr, const char* text);
  uint8_t MonoAttribute(uint8_t attr) const;
  TextOutputSettings settings;

 private:
  const HostServices& platform_;
};

}  // namespace keb
